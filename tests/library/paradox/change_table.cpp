// change_table: one change to a song table made as the window makes it (the
// table opened by SongLibrary, then the grid's cell edit or Ctrl+Del), from a
// process of its own, so that tests can run changes beside readers and
// beside other changes.
//
//   change_table TABLE edit ROW FIELD VALUE   stores VALUE (system code page) in the cell
//   change_table TABLE delete ROW             deletes the record
//
// ROW and FIELD count from 0, in table order. Exit status 0 when the change
// was made, 1 with the error on stderr when it was refused or failed, 2 for
// arguments it does not understand.
#include "compat/SysUtils.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "text/CodePage.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<size_t> Number(const std::string& text)
{
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int Usage()
{
    std::cerr << "Usage: change_table TABLE edit ROW FIELD VALUE\n"
                 "       change_table TABLE delete ROW\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool edit = args.size() == 5 && args[1] == "edit";
    const bool erase = args.size() == 3 && args[1] == "delete";
    if (!edit && !erase) return Usage();
    const auto row = Number(args[2]);
    const auto field = edit ? Number(args[3]) : std::optional<size_t>(0);
    if (!row || !field) return Usage();

    try {
        SongLibrary table("Table1", DefaultEnv());
        table.Open(args[0]);
        if (edit)
            table.PostFieldText(*row, static_cast<int>(*field), AnsiToUtf16(args[4], table.CodePage()));
        else
            table.DeleteRecord(*row);
    } catch (const std::exception& e) {
        std::cerr << "change_table: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
