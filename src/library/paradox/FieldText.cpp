/*
 * Turns one record slot into text according to the field's type, using the flipped big-endian
 * decoders, and converts between day numbers and civil dates. Day numbers count 0001-01-01 as day
 * 1 and are shifted to days since 1970-01-01 before the civil-date arithmetic runs. Timestamps are
 * milliseconds that are split into a day number and a time of day. A value no sound table holds
 * throws through ThrowTableError, naming the file and the value's location.
 */
#include "library/paradox/FieldText.h"

#include "library/NumberText.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/TableError.h"

#include <cstdio>
#include <cstring>

namespace paradox {
namespace {

// Day number of 1970-01-01 counted with 0001-01-01 as day 1.
constexpr int64_t kUnixEpochDayNumber = 719'163;
// Timestamps beyond this are no date any program wrote (about year 31,000,000).
constexpr double kMaxTimestampMilliseconds = 1e18;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // The year is taken to start in March so the leap day falls at its end; January and February
    // count in the previous year.
    y -= m <= 2;
    // This rounds toward negative infinity so years before 0 land in the right 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: m=3 gives 0 and m=4 gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080. Then 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    // This uses floor division on the era, as DaysFromCivil does, so negative day counts work.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Year of the era, 0 to 399, found after the leap days inside the era are removed.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Maps the March-based month back to 1 to 12, and the next line moves January and February
    // into the following year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

std::string DateText(int64_t dayNumber)
{
    int64_t y;
    unsigned m, d;
    CivilFromDays(dayNumber - kUnixEpochDayNumber, y, m, d);
    char text[40];
    // %04lld pads years below 1000 to four digits and keeps a minus sign for years before 1.
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

std::string TimeText(int64_t milliseconds)
{
    // Callers pass 0 to one day's milliseconds. For example, 45296789 gives "12:34:56.789".
    const int64_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    std::string result = text;
    if (milliseconds % 1000 != 0) {
        std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(milliseconds % 1000));
        result += text;
    }
    return result;
}

// 17 bytes: sign bit and decimal count in the first byte, then 32 digits as
// nibbles; a negative value has every digit nibble inverted.
std::string BcdText(const unsigned char* slot, size_t decimals, const std::string& file, const ValueLocation& where)
{
    // As with the other types, a set top bit marks a positive value. A negative value's digit
    // nibbles are all inverted, so XOR with 0x0F restores them.
    const bool negative = (slot[0] & 0x80) == 0;
    const unsigned char flip = negative ? 0x0F : 0x00;
    constexpr size_t kDigits = (kBcdSlotSize - 1) * 2;
    std::string digits;
    for (size_t i = 0; i < kDigits; ++i) {
        const unsigned char byte = slot[1 + i / 2];
        const unsigned char nibble = ((i % 2 == 0 ? byte >> 4 : byte) & 0x0F) ^ flip;
        // A nibble above 9 after un-inverting is no decimal digit.
        if (nibble > 9) ThrowTableError(file, where.Text() + ": damaged BCD value");
        digits += static_cast<char>('0' + nibble);
    }
    // decimals is at most kMaxBcdDecimals (32), as SlotWidth refuses larger sizes, so both substr
    // calls stay in range. With 4 decimals and the digits ending in 00123400, this gives whole
    // "12" and fraction "3400", so "12.3400".
    std::string whole = digits.substr(0, kDigits - decimals);
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string text = whole;
    // A whole value reads as its digits, as the other numeric types do.
    const std::string fraction = digits.substr(kDigits - decimals);
    // The fraction keeps all its digits, trailing zeros included, and is dropped only when every
    // digit is 0.
    if (fraction.find_first_not_of('0') != std::string::npos) text += "." + fraction;
    // A negative zero prints without a sign.
    if (negative && text.find_first_not_of("0.") != std::string::npos) text.insert(0, "-");
    return text;
}

}  // namespace

// DaysFromCivil counts from 1970-01-01; adding the epoch's day number makes 0001-01-01 day 1.
int64_t DayNumberFromDate(int year, unsigned month, unsigned day)
{
    return DaysFromCivil(year, month, day) + kUnixEpochDayNumber;
}

void DateFromDayNumber(int64_t dayNumber, int& year, unsigned& month, unsigned& day)
{
    int64_t y;
    CivilFromDays(dayNumber - kUnixEpochDayNumber, y, month, day);
    year = static_cast<int>(y);
}

std::string FieldValueText(const FieldDescriptor& field, const unsigned char* slot, const std::string& file,
                           const ValueLocation& where)
{
    // An all-zero slot is null for every type and gives empty text before any decoding.
    if (AllZero(slot, field.width)) return {};
    switch (field.type) {
    case FieldType::Alpha: {
        // The text ends at the first NUL, or runs the full width when there is none.
        const auto* end = static_cast<const unsigned char*>(std::memchr(slot, 0, field.width));
        return std::string(reinterpret_cast<const char*>(slot), end ? static_cast<size_t>(end - slot) : field.width);
    }
    case FieldType::Bytes: return std::string(reinterpret_cast<const char*>(slot), field.width);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: return std::to_string(ReadFlippedInt(slot, field.width));
    // Any non-null byte other than 0x80 reads as True.
    case FieldType::Logical: return (slot[0] ^ 0x80) != 0 ? "True" : "False";
    case FieldType::Number: return NumberText(ReadFlippedDouble(slot));
    case FieldType::Currency: return NumberText(ReadFlippedDouble(slot), 2);
    // For BCD, the descriptor's size byte is the number of decimals.
    case FieldType::Bcd: return BcdText(slot, field.size, file, where);
    case FieldType::Date: return DateText(ReadFlippedInt(slot, 4));
    case FieldType::Time: {
        const int64_t ms = ReadFlippedInt(slot, 4);
        // A time must lie in [0, 86400000) milliseconds.
        if (ms < 0 || ms >= kMillisecondsPerDay)
            ThrowTableError(file, where.Text() + ": time value " + std::to_string(ms) + " ms is not within a day");
        return TimeText(ms);
    }
    case FieldType::Timestamp: {
        const double value = ReadFlippedDouble(slot);
        // The negated comparison also refuses NaN. Below 1e18 the cast to int64_t that follows
        // cannot overflow.
        if (!(value >= 0 && value < kMaxTimestampMilliseconds))
            ThrowTableError(file, where.Text() + ": timestamp value out of range");
        const auto ms = static_cast<int64_t>(value);
        // The whole days become the day number and the remainder becomes the time of day.
        return DateText(ms / kMillisecondsPerDay) + " " + TimeText(ms % kMillisecondsPerDay);
    }
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    // These types give empty text here.
    case FieldType::Graphic: break;
    }
    return {};
}

}  // namespace paradox
