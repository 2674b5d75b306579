#include "app/ImportSummary.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(ImportSummary, CountsAndNamesEveryFileThatCouldHideASong)
{
    SetACP(1252);
    ImportSummary summary;
    summary.SongWritten(0, "/out/Gr\xC3\xBC\xC3\x9F" "e.sng");   // Grüße
    summary.SongWritten(1, "/out/Amen.sng");
    summary.SongSkipped(2);
    summary.SongWritten(3, "/out/Amen.sng");
    summary.SongWritten(4, "/out/GR\xC3\x9C\xC3\x9F" "E.sng");   // GRÜßE
    summary.SongWritten(5, "/out/Amen.sng");
    SetACP(0);

    EXPECT_EQ(summary.Written(), 5u);
    EXPECT_EQ(summary.Skipped(), 1u);
    using Shared = std::vector<std::pair<std::string, std::vector<size_t>>>;
    EXPECT_EQ(summary.SharedFiles(), (Shared{{"/out/Amen.sng", {1, 3, 5}}}));
    EXPECT_EQ(summary.Report(),
              "5 songs written to 3 files.\n"
              "1 record without lyrics skipped.\n"
              "Several records gave the same file name; each file holds the last of them:\n"
              "  Amen.sng: records 2 4 6\n"
              "File names that differ only in letter case (one file on Windows):\n"
              "  GR\xC3\x9C\xC3\x9F" "E.sng Gr\xC3\xBC\xC3\x9F" "e.sng\n");
}

TEST(ImportSummary, PlainRunSaysOnlyHowManySongs)
{
    ImportSummary summary;
    EXPECT_EQ(summary.Report(), "0 songs written.\n");
    summary.SongWritten(0, "/out/a.sng");
    EXPECT_EQ(summary.Report(), "1 song written.\n");
    EXPECT_TRUE(summary.CaseClashes().empty());
}

TEST(ImportSummary, HeadlineGivesTheCountsInOneLine)
{
    struct Case {
        std::vector<std::string> written;   // paths, one per record written
        size_t skipped;
        std::string headline;
    };
    const Case cases[] = {
        {{}, 0, "0 songs written."},
        {{"/out/a.sng"}, 0, "1 song written."},
        {{"/out/a.sng", "/out/b.sng"}, 1, "2 songs written, 1 record without lyrics skipped."},
        {{"/out/a.sng", "/out/a.sng", "/out/b.sng"}, 2, "3 songs written to 2 files, 2 records without lyrics skipped."},
    };
    for (const Case& c : cases) {
        ImportSummary summary;
        size_t record = 0;
        for (const std::string& path : c.written) summary.SongWritten(record++, path);
        for (size_t s = 0; s < c.skipped; ++s) summary.SongSkipped(record++);
        EXPECT_EQ(summary.Headline(), c.headline);
        EXPECT_EQ(summary.Headline().find('\n'), std::string::npos);
    }
}
