// The difficulty tool on a tiny run (two profiles, one level, one seed, two games at a time,
// as a small CI machine manages): it writes a CSV with one well-formed row per profile and
// level, and a chart (kept in the test output to look at).

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(ORVANTA_BINARY_DIR) / "tools" / "difficulty" / "difficulty";

// Splits on every comma and knows no quoting, so a quoted comma would shift the later columns. An
// empty last field is dropped: "a,b," gives two fields, and such a row then fails the size check
// in the test.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

TEST(DifficultyToolTest, ATinyRunWritesOneCsvRowPerProfileAndLevelAndAChart) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool;
    const fs::path out = fs::path(ORVANTA_TEST_OUTPUT_DIR) / "difficulty-tiny";
    fs::create_directories(out.parent_path());
    // Results stay on disk between runs, so old ones must go first, or a tool that wrote nothing
    // would pass on the files of an earlier run. Removing a file that isn't there is no error.
    fs::remove(out.string() + ".csv");
    fs::remove(out.string() + ".png");
    // The single quotes let the paths hold spaces. What the tool prints, errors included, lands in
    // a .txt beside the results.
    const std::string command = "'" + kTool.string() +
                                "' --profiles novice,expert --levels 1 --seeds 1 --jobs 2 "
                                "--out '" +
                                out.string() + "' > '" + out.string() + ".txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream csv(out.string() + ".csv");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(csv, line);) {
        rows.push_back(Fields(line));
    }
    ASSERT_EQ(rows.size(), 3u) << "a header and two rows";
    // The checks below index columns by position in this order: 3 is completed, 4 its rate, 9
    // deaths, 10 to 15 the shares, 16 problems. A column added or moved here means changing those
    // numbers too.
    const std::vector<std::string> header{"profile",
                                          "level",
                                          "runs",
                                          "completed",
                                          "completion_rate",
                                          "reached_tank",
                                          "mean_points_at_tank",
                                          "mean_coins",
                                          "levels_to_next_figure",
                                          "deaths",
                                          "share_fall",
                                          "share_spike",
                                          "share_saw",
                                          "share_fire",
                                          "share_ice",
                                          "share_wall",
                                          "problems"};
    EXPECT_EQ(rows[0], header);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        // Must stop the test on a short row, since the fixed indexes below would read past its
        // end.
        ASSERT_EQ(row.size(), header.size()) << i;
        // Rows are expected in the order given to --profiles.
        EXPECT_EQ(row[0], i == 1 ? "novice" : "expert");
        EXPECT_EQ(row[1], "1");
        EXPECT_EQ(row[2], "1") << "one run, and it reported";
        EXPECT_EQ(row.back(), "0");
        const int completed = std::stoi(row[3]);
        // Rate and count are equal only because each row covers one run: 1 of 1 is 1.0. With more
        // seeds this would need a division.
        EXPECT_DOUBLE_EQ(std::stod(row[4]), completed);
        // The shares of the causes add up to the whole when anything died.
        double shares = 0.0;
        // Stops one short of the end to leave out problems.
        for (std::size_t c = 10; c + 1 < row.size(); ++c) {
            const double share = std::stod(row[c]);
            EXPECT_GE(share, 0.0);
            shares += share;
        }
        // The tolerance absorbs rounding in the file: three shares of 0.333 add up to 0.999.
        EXPECT_NEAR(shares, std::stoi(row[9]) > 0 ? 1.0 : 0.0, 0.01);
    }

    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 3 asks for RGB pixels whatever the file holds; channels receives the file's own
    // count.
    unsigned char* chart = stbi_load((out.string() + ".png").c_str(), &w, &h, &channels, 3);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    stbi_image_free(chart);
}

}  // namespace
