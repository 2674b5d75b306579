#include "app/ImportSummary.h"

#include <gtest/gtest.h>

namespace {

WrittenSong Written(size_t record, const std::string& path, bool gotNumber)
{
    WrittenSong song;
    song.record = record;
    song.path = path;
    song.gotNumber = gotNumber;
    return song;
}

}  // namespace

TEST(ImportSummary, NamesEveryRecordWithoutLyricsAndEveryNumberedName)
{
    ImportSummary summary(false, {1252, CodePageReason::System});
    summary.SongWritten(Written(0, "/out/Amen.sng", false));
    summary.SongSkipped(1, "Grüße");
    summary.SongWritten(Written(2, "/out/amen (2).sng", true));
    summary.SongSkipped(3, "");
    summary.SongWritten(Written(4, "/out/Con (2).sng", true));
    summary.SongWritten(Written(5, "/out/Stille Nacht.sng", false));

    EXPECT_EQ(summary.Written(), 4u);
    EXPECT_EQ(summary.Skipped(), 2u);
    ASSERT_EQ(summary.WrittenFiles().size(), 4u);
    EXPECT_EQ(summary.WrittenFiles()[3].path, "/out/Stille Nacht.sng");
    ASSERT_EQ(summary.RecordsWithoutLyrics().size(), 2u);
    EXPECT_EQ(summary.RecordsWithoutLyrics()[0].record, 1u);
    EXPECT_EQ(summary.RecordsWithoutLyrics()[0].title, "Grüße");  // UTF-8 for whoever shows it
    const auto numbered = summary.NumberedNames();
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(numbered[0].record, 2u);
    EXPECT_EQ(numbered[1].path, "/out/Con (2).sng");
    EXPECT_EQ(summary.Report(), "Read in Windows-1252 (Western European), the system's page.\n"
                                "4 songs written.\n"
                                "2 records without lyrics skipped:\n"
                                "  record 2: Grüße\n"
                                "  record 4\n"
                                "2 names got a number, because an earlier song of this run had the name:\n"
                                "  record 3: amen (2).sng\n"
                                "  record 5: Con (2).sng\n");
}

TEST(ImportSummary, PlainRunSaysOnlyHowManySongs)
{
    ImportSummary summary;
    const std::string page =
        "Read in Windows-1252 (Western European): the system has no page of its own and the library's songs declare "
        "none.\n";
    EXPECT_EQ(summary.Report(), page + "0 songs written.\n");
    summary.SongWritten(Written(0, "/out/a.sng", false));
    EXPECT_EQ(summary.Report(), page + "1 song written.\n");
    summary.SongSkipped(1, "Only");
    summary.SongWritten(Written(2, "/out/a (2).sng", true));
    EXPECT_EQ(summary.Report(), page + "2 songs written.\n"
                                       "1 record without lyrics skipped:\n"
                                       "  record 2: Only\n"
                                       "1 name got a number, because an earlier song of this run had the name:\n"
                                       "  record 3: a (2).sng\n");
    EXPECT_TRUE(summary.NumberedNames().size() == 1 && summary.NumberedNames()[0].gotNumber);
}

TEST(ImportSummary, HeadlineGivesTheCountsInOneLine)
{
    struct Case {
        std::vector<bool> written;  // one per record written: whether its name got a number
        size_t skipped;
        std::string headline;
    };
    const Case cases[] = {
        {{}, 0, "0 songs written."},
        {{false}, 0, "1 song written."},
        {{false, false}, 1, "2 songs written, 1 record without lyrics skipped."},
        {{false, true, true}, 2, "3 songs written, 2 records without lyrics skipped, 2 names got a number."},
        {{false, true}, 0, "2 songs written, 1 name got a number."},
    };
    for (const Case& c : cases) {
        ImportSummary summary;
        size_t record = 0;
        for (const bool numbered : c.written) {
            summary.SongWritten(Written(record, "/out/" + std::to_string(record) + ".sng", numbered));
            ++record;
        }
        for (size_t s = 0; s < c.skipped; ++s) summary.SongSkipped(record++, "Untitled");
        EXPECT_EQ(summary.Headline(), c.headline);
        EXPECT_EQ(summary.Headline().find('\n'), std::string::npos);
    }
}

TEST(ImportSummary, HeadlineCountsTheSongsWrittenInUtf8AndTheNamesThatLostLetters)
{
    ImportSummary summary;
    WrittenSong russian = Written(0, "/out/a.sng", false);
    russian.utf8 = true;
    summary.SongWritten(russian);
    summary.SongWritten(Written(1, "/out/b.sng", true));
    EXPECT_EQ(summary.Headline(), "2 songs written, 1 name got a number, 1 in UTF-8.");
    WrittenSong polish = Written(2, "/out/Bg sie rodzi.sng", false);
    polish.nameLostLetters = true;
    summary.SongWritten(polish);
    EXPECT_EQ(summary.Headline(), "3 songs written, 1 name got a number, 1 in UTF-8, 1 name lost letters.");
    summary.SongWritten(polish);
    EXPECT_EQ(summary.Headline(), "4 songs written, 1 name got a number, 1 in UTF-8, 2 names lost letters.");
}

TEST(ImportSummary, TheReportSaysWhichPageTheRunReadAndWroteInAndWhy)
{
    struct Case {
        CodePageChoice choice;
        const char* report;
    };
    const Case cases[] = {
        {{1250, CodePageReason::Library},
         "Read in Windows-1250 (Central European), the page this library's songs declare; the system has none of its "
         "own.\n"
         "1 song written.\n"
         "1 song written in UTF-8, because Windows-1250 cannot hold all of its letters:\n"
         "  record 1: \xCE\xA9\n"},
        {{1251, CodePageReason::System},
         "Read in Windows-1251 (Cyrillic), the system's page.\n"
         "1 song written.\n"
         "1 song written in UTF-8, because Windows-1251 cannot hold all of its letters:\n"
         "  record 1: \xCE\xA9\n"},
        {{1252, CodePageReason::Option},
         "Read in Windows-1252 (Western European), chosen with --code-page.\n"
         "1 song written.\n"
         "1 song written in UTF-8, because Windows-1252 cannot hold all of its letters:\n"
         "  record 1: \xCE\xA9\n"},
        {{874, CodePageReason::Chosen},
         "Read in Windows-874 (Thai), chosen in the window.\n"
         "1 song written.\n"
         "1 song written in UTF-8, because Windows-874 cannot hold all of its letters:\n"
         "  record 1: \xCE\xA9\n"},
    };
    for (const Case& c : cases) {
        ImportSummary summary(false, c.choice);
        WrittenSong greek = Written(0, "/out/a.sng", false);
        greek.title = "\xCE\xA9";  // Omega
        greek.utf8 = true;
        summary.SongWritten(greek);
        EXPECT_EQ(summary.Report(), c.report);
    }
}

// A terminal's summary shows the first entries of each list and counts the
// rest; a list of just that many is shown whole, and the uncut report keeps all.
TEST(ImportSummary, EachListCutAtItsFirstEntriesCountsTheRest)
{
    ImportSummary summary(false, {1252, CodePageReason::System});
    size_t record = 0;
    for (int i = 0; i < 23; ++i) summary.SongSkipped(record++, "Empty " + std::to_string(i + 1));
    for (int i = 0; i < 20; ++i) {
        summary.SongWritten(Written(record, "/out/Amen (" + std::to_string(i + 2) + ").sng", true));
        ++record;
    }
    const std::string cut = summary.Report(20);
    EXPECT_NE(cut.find("  record 20: Empty 20\n  ... and 3 more (--report FILE writes them all)\n20 names got"),
              std::string::npos)
        << cut;
    EXPECT_EQ(cut.find("Empty 21"), std::string::npos);
    EXPECT_NE(cut.find("  record 43: Amen (21).sng\n"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("more", cut.find("names got")), std::string::npos) << cut;

    const std::string whole = summary.Report();
    EXPECT_EQ(whole, summary.Report(ImportSummary::kWhole));
    EXPECT_NE(whole.find("  record 23: Empty 23\n20 names got"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("more"), std::string::npos);

    EXPECT_EQ(summary.Report(1), "Read in Windows-1252 (Western European), the system's page.\n"
                                 "20 songs written.\n"
                                 "23 records without lyrics skipped:\n"
                                 "  record 1: Empty 1\n"
                                 "  ... and 22 more (--report FILE writes them all)\n"
                                 "20 names got a number, because an earlier song of this run had the name:\n"
                                 "  record 24: Amen (2).sng\n"
                                 "  ... and 19 more (--report FILE writes them all)\n");
}
