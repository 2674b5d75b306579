#include "library/SongTable.h"

#include "compat/SysUtils.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"
#include "text/Unicode.h"
#include "text/Utf8.h"
#include "text/rtf/DeclaredCodePage.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

size_t TableSource::PostFieldText(size_t, size_t, const std::string&, const std::string&)
{
    throw EDatabaseError(kReadOnlyDataset);
}

void AddNotice(TableNotice& into, const TableNotice& notice)
{
    if (notice.text.empty()) return;
    if (into.text.empty())
        into = notice;
    else
        into = {std::max(into.kind, notice.kind), into.text + "\n\n" + notice.text};
}

std::string TableSource::UnicodeText(size_t row, size_t field) const
{
    return AnsiToUtf8(Text(row, field), CodePage());
}

void TableSource::DeleteRecord(size_t, const std::string&) { throw EDatabaseError(kReadOnlyDataset); }

namespace {

// Why an edit holding `ch` is refused, for someone who typed it and may not
// see what is wrong with it: the character itself, and its number for one
// that does not show (a combining mark, a character the font lacks).
std::string NotInCodePage(char32_t ch, int codePage)
{
    std::string shown;
    AppendUtf8(shown, ch);
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(ch));
    return "The character \"" + shown + "\" (" + number + ") cannot be stored in this table: its code page, Windows-" +
           std::to_string(codePage) + ", does not have it. The song was not changed";
}

// Why no edit is taken while a table's text is read in a double-byte page:
// the grid's text would have to go back into that page, which we only read.
std::string NotWrittenInDoubleBytePage(int codePage)
{
    return "This table's text is in " + CodePageName(codePage) +
           ", a double-byte code page that this program reads but does not write. The song was not changed";
}

}  // namespace

SongTable::ReadPass::ReadPass(SongTable& table) : table_(table)
{
    try {
        if (table.source_) lock_ = table.source_->BeginRead();
    } catch (...) {
        // A source that lost its files serves nothing more, as after a change.
        if (!table.source_->Readable()) table.Close();
        throw;
    }
    ++table.passes_;
    table.FollowReload();
}

SongTable::ReadPass::~ReadPass() { --table_.passes_; }

SongTable::ReadPass SongTable::BeginReadPass() { return ReadPass(*this); }

uint64_t SongTable::Generation() const { return source_ ? source_->Generation() : 0; }

TableNotice SongTable::TakeNotice()
{
    TableNotice notice = std::exchange(untold_, {});
    if (source_) AddNotice(notice, source_->TakeNotice());
    return notice;
}

void SongTable::KeepNotice(const TableNotice& notice) { AddNotice(untold_, notice); }

void SongTable::ForgetShownRecords() { shown_.clear(); }

void SongTable::FollowReload()
{
    const size_t count = RecordCount();
    if (current_ >= count) {
        current_ = count == 0 ? 0 : count - 1;
        eof_ = true;
    }
}

SongTable::SongTable(std::string name, std::unique_ptr<TableSource> source) : name_(std::move(name))
{
    Attach(std::move(source));
}

SongTable::~SongTable() = default;

void SongTable::Attach(std::unique_ptr<TableSource> source)
{
    source_ = std::move(source);
    if (source_) source_->SetCodePage(codePage_);
    declaredCodePage_.reset();
    shown_.clear();
    First();
}

void SongTable::Close()
{
    // A source that lost its files after a change closes the table, but
    // where the copy from before the change went is still so.
    if (source_) KeepNotice(source_->TakeNotice());
    Attach(nullptr);
}

void SongTable::SetCodePage(int codePage)
{
    codePage_ = codePage;
    if (source_) source_->SetCodePage(codePage);
}

int SongTable::DeclaredCodePage()
{
    if (declaredCodePage_) return *declaredCodePage_;
    const std::optional<int> words = FindField(kWordsColumn);
    // A library that stores Unicode (EasyWorship 6/7) is read right in any
    // page, and fetching its lyrics one by one costs nearly half a run.
    if (!words || source_->StoresUnicode()) return 0;
    struct Declared {
        int page;
        size_t songs;
    };
    std::vector<Declared> pages;  // in the order first met, which decides a tie
    const ReadPass pass(*this);
    const size_t count = RecordCount();
    for (size_t row = 0; row < count; ++row) {
        int page = 0;
        try {
            page = rtf::DeclaredCodePage(source_->Text(row, static_cast<size_t>(*words)));
        } catch (const EDatabaseError&) {
            // Lyrics that cannot be read declare nothing: a listing never
            // reads them, and a run says so when it reaches the song.
            continue;
        }
        if (page == 0) continue;  // declares none
        const auto it = std::find_if(pages.begin(), pages.end(), [&](const Declared& d) { return d.page == page; });
        if (it == pages.end())
            pages.push_back({page, 1});
        else
            ++it->songs;
    }
    const auto most = std::max_element(pages.begin(), pages.end(),
                                       [](const Declared& a, const Declared& b) { return a.songs < b.songs; });
    declaredCodePage_ = most == pages.end() ? 0 : most->page;
    return *declaredCodePage_;
}

const std::vector<SongTableField>& SongTable::Fields() const
{
    static const std::vector<SongTableField> none;
    return source_ ? source_->Fields() : none;
}

int SongTable::FieldIndex(std::string_view name) const
{
    if (const std::optional<int> field = FindField(name)) return *field;
    throw EDatabaseError(name_ + ": Field '" + std::string(name) + "' not found");
}

std::optional<int> SongTable::FindField(std::string_view name) const
{
    const auto& fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (AnsiSameText(fields[i].name, name, codePage_)) return static_cast<int>(i);
    return std::nullopt;
}

void SongTable::First()
{
    current_ = 0;
    eof_ = RecordCount() == 0;
}

void SongTable::Next()
{
    if (current_ + 1 < RecordCount())
        ++current_;
    else
        eof_ = true;
}

size_t SongTable::RecordCount() const { return source_ ? source_->RecordCount() : 0; }

void SongTable::CheckField(int field) const
{
    if (field < 0 || static_cast<size_t>(field) >= Fields().size())
        throw EDatabaseError(name_ + ": Field index " + std::to_string(field) + " out of range");
}

void SongTable::CheckRow(size_t row) const
{
    if (row >= RecordCount()) throw EDatabaseError(name_ + ": Record " + std::to_string(row) + " out of range");
}

std::string SongTable::AsText(int field) const
{
    CheckField(field);
    if (RecordCount() == 0) return {};
    return source_->Text(current_, static_cast<size_t>(field));
}

std::string SongTable::AsUnicodeText(int field) const
{
    CheckField(field);
    if (RecordCount() == 0) return {};
    return source_->UnicodeText(current_, static_cast<size_t>(field));
}

bool SongTable::LostCharacters(int field) const
{
    CheckField(field);
    if (RecordCount() == 0) return false;
    return source_->LostCharacters(current_, static_cast<size_t>(field));
}

bool SongTable::StoresUnicode() const { return source_ && source_->StoresUnicode(); }

template <typename Read>
std::string SongTable::ShowRecord(size_t row, int field, Read read)
{
    // Outside a pass of its own, each fetch is one.
    std::optional<ReadPass> pass;
    if (passes_ == 0) pass.emplace(*this);
    CheckField(field);
    CheckRow(row);
    std::string text = read(*source_, row, static_cast<size_t>(field));
    if (!shown_.count(row)) shown_.emplace(row, source_->RecordIdentity(row));
    return text;
}

std::string SongTable::RecordText(size_t row, int field)
{
    return ShowRecord(row, field, [](const TableSource& s, size_t r, size_t f) { return s.Text(r, f); });
}

std::string SongTable::RecordUnicodeText(size_t row, int field)
{
    return ShowRecord(row, field, [](const TableSource& s, size_t r, size_t f) { return s.UnicodeText(r, f); });
}

std::string SongTable::ShownIdentity(size_t row) const
{
    const auto it = shown_.find(row);
    return it == shown_.end() ? std::string() : it->second;
}

std::string SongTable::RecordIdentity(size_t row) const
{
    CheckRow(row);
    std::string identity = source_->RecordIdentity(row);
    if (!identity.empty()) return identity;
    for (size_t field = 0; field < source_->Fields().size(); ++field) identity += source_->Text(row, field) + '\x1f';
    return identity;
}

std::string SongTable::SeenIdentity(size_t row) const
{
    std::string shown = ShownIdentity(row);
    return shown.empty() ? RecordIdentity(row) : shown;
}

std::string SongTable::ChangeRefusal()
{
    if (!source_) return {};
    if (std::string reason = ReadOnlyReason(); !reason.empty()) return reason;
    return source_->ChangeRefusal();
}

std::string SongTable::ReadOnlyReason() const
{
    if (!source_) return {};
    if (std::string reason = source_->ReadOnlyReason(); !reason.empty()) return reason;
    if (!source_->StoresUnicode() && IsDoubleBytePage(codePage_)) return NotWrittenInDoubleBytePage(codePage_);
    return {};
}

void SongTable::CheckWritable() const
{
    if (const std::string reason = ReadOnlyReason(); !reason.empty()) throw EDatabaseError(name_ + ": " + reason);
}

size_t SongTable::PostFieldText(size_t row, int field, std::u16string_view value)
{
    CheckField(field);
    CheckRow(row);
    CheckWritable();
    // Typed in decomposed form ("e" and a combining acute), a letter the page
    // holds whole is still that letter.
    const std::u16string composed = Utf8ToUtf16(ToNfc(Utf16ToUtf8(value)));
    // A look-alike or "?" in place of what was typed would change the song
    // behind the user's back, and EasyWorship 2009 holds nothing but the page.
    const int codePage = codePage_;
    if (const std::optional<char32_t> missing = FirstCharacterNotInCodePage(composed, codePage))
        throw EDatabaseError(name_ + ": " + NotInCodePage(*missing, codePage));
    const std::string ansi = Utf16ToAnsi(composed, codePage);
    // A page such as Windows-1258 writes some letters as a letter and an
    // accent: the field's width counts those, so the refusal does too.
    const SongTableField& f = Fields()[static_cast<size_t>(field)];
    const size_t typed = static_cast<size_t>(std::count_if(composed.begin(), composed.end(), [](char16_t unit) {
        return unit < 0xDC00 || unit > 0xDFFF;  // a surrogate pair is one letter
    }));
    if (f.size > 0 && ansi.size() > f.size && ansi.size() != typed)
        throw EDatabaseError(name_ + ": field '" + f.name + "' holds at most " + std::to_string(f.size) +
                             " characters of " + CodePageName(codePage) + ", where the value takes " +
                             std::to_string(ansi.size()) + ": some of its " + std::to_string(typed) +
                             " letters are written there as a letter and an accent. Shorten it and try again");
    size_t moved = row;
    try {
        moved = source_->PostFieldText(row, static_cast<size_t>(field), ansi, ShownIdentity(row));
    } catch (...) {
        FollowChange();
        throw;
    }
    FollowChange();
    return moved;
}

void SongTable::DeleteRecord(size_t row)
{
    CheckRow(row);
    CheckWritable();
    try {
        source_->DeleteRecord(row, ShownIdentity(row));
    } catch (...) {
        FollowChange();
        throw;
    }
    FollowChange();
}

void SongTable::FollowChange()
{
    shown_.clear();  // rows have moved; what was shown is shown anew
    if (!source_->Readable()) {
        Close();
        return;
    }
    const size_t count = RecordCount();
    current_ = std::min(current_, count == 0 ? 0 : count - 1);
    eof_ = count == 0;
}
