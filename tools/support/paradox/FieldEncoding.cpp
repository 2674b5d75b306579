/*
 * Turns each field value's text into its stored record bytes for the tables the tools build.
 * EncodeFieldValue dispatches on field type to parsers for integers, doubles, BCD decimals, dates,
 * times and timestamps, and writes into a slot that starts all zero. Numbers are stored big-endian
 * with the sign flipped so that bytes compare in value order, and all-zero bytes stay reserved for
 * null. Text that the type does not accept goes to Refuse, which throws std::invalid_argument
 * naming the field.
 */
#include "support/paradox/FieldEncoding.h"

#include "library/paradox/Encoding.h"
#include "library/paradox/FieldText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace paradox {
namespace {

// The inverse of ReadFlippedDouble (Encoding.h). Only tables built here need
// it: the product never writes a number field.
void WriteFlippedDouble(unsigned char* p, double value)
{
    // Negative values have every bit inverted, and non-negative values only get the sign bit set,
    // so the unsigned byte order follows numeric order. For example, 1.0 (0x3FF0…) becomes
    // 0xBFF0…, and -1.0 (0xBFF0…) becomes 0x400FFF…, which sorts lower.
    uint64_t raw = std::bit_cast<uint64_t>(value);
    if (raw & (uint64_t{1} << 63))
        raw = ~raw;
    else
        raw |= uint64_t{1} << 63;
    // Writes the most significant byte first, which is what makes memcmp order match value order.
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(raw);
        raw >>= 8;
    }
}

[[noreturn]] void Refuse(const FieldDescriptor& field, std::string_view text, const char* why)
{
    throw std::invalid_argument("field '" + field.name + "' (" + FieldTypeName(field.type) + "): \"" +
                                std::string(text) + "\" " + why);
}

// Reads an unsigned decimal of exactly `digits` digits from the front of `text`.
bool TakeDigits(std::string_view& text, size_t digits, int64_t& value)
{
    // On failure text is not advanced, though value may already hold part of a number.
    if (text.size() < digits) return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool ParseDate(std::string_view& text, int64_t& dayNumber)
{
    int64_t y, m, d;
    if (!TakeDigits(text, 4, y) || !TakeChar(text, '-') || !TakeDigits(text, 2, m) || !TakeChar(text, '-') ||
        !TakeDigits(text, 2, d) || y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    dayNumber = DayNumberFromDate(static_cast<int>(y), static_cast<unsigned>(m), static_cast<unsigned>(d));
    int checkYear;
    unsigned checkMonth, checkDay;
    DateFromDayNumber(dayNumber, checkYear, checkMonth, checkDay);
    // Going through the day number and back rejects days past the end of a month. Day 31 of April
    // maps to the first of May, so the month check fails.
    return checkMonth == m && checkDay == d;  // no 31 April
}

bool ParseTime(std::string_view& text, int64_t& milliseconds)
{
    int64_t h, m, s, ms = 0;
    if (!TakeDigits(text, 2, h) || !TakeChar(text, ':') || !TakeDigits(text, 2, m) || !TakeChar(text, ':') ||
        !TakeDigits(text, 2, s) || h > 23 || m > 59 || s > 59)
        return false;
    // Milliseconds are optional, but if a '.' follows, exactly three digits must follow it.
    if (TakeChar(text, '.') && !TakeDigits(text, 3, ms)) return false;
    // For example, 12:34:56.789 gives ((12*60+34)*60+56)*1000+789 = 45296789.
    milliseconds = ((h * 60 + m) * 60 + s) * 1000 + ms;
    return true;
}

void EncodeInteger(const FieldDescriptor& field, std::string_view text, unsigned char* slot)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects text with trailing characters and numbers outside int64, which from_chars reports as
    // an error.
    if (error != std::errc() || end != text.data() + text.size()) Refuse(field, text, "is no whole number");
    // limit is 2^(8*width-1). That is 32768 for a 2-byte Short, so a Short accepts -32767..32767.
    const int64_t limit = int64_t{1} << (8 * field.width - 1);
    // The lowest value would be stored as all zeros, which means null.
    if (value <= -limit || value >= limit) Refuse(field, text, "is out of range");
    WriteFlippedInt(slot, field.width, value);
}

void EncodeDouble(const FieldDescriptor& field, std::string_view text, unsigned char* slot)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Infinity and NaN are refused even when from_chars accepts them.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        Refuse(field, text, "is no finite number");
    WriteFlippedDouble(slot, value);
}

// Lays the value out as kDigits fixed-point digits, with field.size of them after the point. The
// whole part is right-aligned before the point, and the fraction is left-aligned after it and
// padded with zeros.
void EncodeBcd(const FieldDescriptor& field, std::string_view text, unsigned char* slot)
{
    const std::string_view original = text;
    const bool negative = TakeChar(text, '-');
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    constexpr size_t kDigits = (kBcdSlotSize - 1) * 2;
    const size_t decimals = field.size;
    // Refuses a lone sign, a leading or trailing point with no digits on that side, and too many
    // whole or fraction digits.
    if (whole.empty() || fraction.size() > decimals || whole.size() > kDigits - decimals ||
        whole.find_first_not_of("0123456789") != std::string_view::npos ||
        fraction.find_first_not_of("0123456789") != std::string_view::npos ||
        (point != std::string_view::npos && fraction.empty()))
        Refuse(field, original, "is no decimal that fits the field");

    std::string digits(kDigits - decimals - whole.size(), '0');
    digits += whole;
    digits += fraction;
    digits.append(kDigits - digits.size(), '0');
    // A negative value has every digit nibble inverted and its top flag bit clear, so negatives
    // sort below positives and larger magnitudes sort lower.
    const unsigned char flip = negative ? 0x0F : 0x00;
    // The first byte holds the sign flag together with the number of decimals.
    slot[0] = static_cast<unsigned char>((negative ? 0x00 : 0x80) | decimals);
    for (size_t i = 0; i < kDigits; ++i) {
        const auto nibble = static_cast<unsigned char>((digits[i] - '0') ^ flip);
        // ORs into the slot, so this relies on the slot being zero on entry. Even-numbered digits
        // take the high nibble.
        slot[1 + i / 2] |= static_cast<unsigned char>(i % 2 == 0 ? nibble << 4 : nibble);
    }
}

}  // namespace

void EncodeFieldValue(const FieldDescriptor& field, std::string_view text, unsigned char* slot)
{
    // Leaves the slot all zero, which reads back as null.
    if (text.empty()) return;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        // Copies the bytes raw. Shorter text is padded only by the zeros already in the slot.
        if (text.size() > field.width) Refuse(field, text, "is too long for the field");
        std::memcpy(slot, text.data(), text.size());
        return;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: EncodeInteger(field, text, slot); return;
    case FieldType::Logical:
        if (text != "True" && text != "False") Refuse(field, text, "is neither True nor False");
        // Both values keep the high bit set, so False is never confused with an all-zero null.
        slot[0] = text == "True" ? 0x81 : 0x80;
        return;
    case FieldType::Number:
    case FieldType::Currency: EncodeDouble(field, text, slot); return;
    case FieldType::Bcd: EncodeBcd(field, text, slot); return;
    case FieldType::Date: {
        std::string_view rest = text;
        int64_t day = 0;
        if (!ParseDate(rest, day) || !rest.empty()) Refuse(field, text, "is no date YYYY-MM-DD");
        WriteFlippedInt(slot, 4, day);
        return;
    }
    case FieldType::Time: {
        std::string_view rest = text;
        int64_t ms = 0;
        if (!ParseTime(rest, ms) || !rest.empty()) Refuse(field, text, "is no time HH:MM:SS[.mmm]");
        WriteFlippedInt(slot, 4, ms);
        return;
    }
    case FieldType::Timestamp: {
        std::string_view rest = text;
        int64_t day = 0, ms = 0;
        if (!ParseDate(rest, day) || !TakeChar(rest, ' ') || !ParseTime(rest, ms) || !rest.empty())
            Refuse(field, text, "is no timestamp YYYY-MM-DD HH:MM:SS[.mmm]");
        // A timestamp is the day number times milliseconds per day plus the time of day, stored as
        // a flipped double.
        WriteFlippedDouble(slot, static_cast<double>(day * kMillisecondsPerDay + ms));
        return;
    }
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: break;
    }
    // Blob-type fields reach this point. The table writer sends those to EncodeBlob instead.
    Refuse(field, text, "belongs in the memo file");
}

}  // namespace paradox
