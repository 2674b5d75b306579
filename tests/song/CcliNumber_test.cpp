#include "song/CcliNumber.h"

#include <gtest/gtest.h>

TEST(CcliNumber, ReadsTheNumberAChurchReportsAndRefusesEverythingElse)
{
    struct Case {
        const char* held;
        const char* number;
        bool unusable;
    };
    const Case cases[] = {
        // numbers, as they stand
        {"12345", "12345", false},
        {" 0007654321 ", "0007654321", false},  // leading zeros are part of the number
        {"7", "7", false},
        {"1234567890", "1234567890", false},
        // one leading mark, in any letter case, with or without spaces
        {"CCLI 9876", "9876", false},
        {"ccli9876", "9876", false},
        {"CCLI#9876", "9876", false},
        {"Ccli# 9876", "9876", false},
        {"#9876", "9876", false},
        {" # 9876 ", "9876", false},
        {"\t9876\t", "9876", false},
        // nothing there: nothing to write and nothing to say
        {"", "", false},
        {"   ", "", false},
        // held but no CCLI number
        {"Den Danske", "", true},
        {"12345678901", "", true},  // 11 digits
        {"12a", "", true},
        {"12 345", "", true},
        {"-12", "", true},
        {"CCLI", "", true},
        {"#", "", true},
        {"##12", "", true},  // only one mark goes
        {"CCLI CCLI 12", "", true},
        {"\xD9\xA1\xD9\xA2", "", true},  // Arabic-Indic digits (UTF-8) are not ASCII digits
        {"12\xC2\xA0", "", true},        // a no-break space is no space
    };
    for (const Case& c : cases) {
        const CcliNumber read = ReadCcliNumber(c.held);
        EXPECT_EQ(read.number, c.number) << '"' << c.held << '"';
        EXPECT_EQ(read.unusable, c.unusable) << '"' << c.held << '"';
    }
}
