/*
 * Raises table errors as EDatabaseError with the file path before the complaint, and spells out
 * which value one concerns.
 */
#include "library/paradox/TableError.h"

#include "compat/SysUtils.h"

namespace paradox {

void ThrowTableError(const std::string& file, const std::string& what) { throw EDatabaseError(file + ": " + what); }

std::string ValueLocation::Text() const
{
    // Rows are 0-based, so row 2 of field Words reads "record 3, field 'Words'".
    return "record " + std::to_string(row + 1) + ", field '" + std::string(field) + "'";
}

}  // namespace paradox
