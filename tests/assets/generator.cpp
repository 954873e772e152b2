// The generator's handling of the choice-button words, run on small label
// files: a button the file does not name gets neutral words, a broken file, a
// pipe, a link to a device or a file past 1 MiB does not stop or hold up the
// build, a label past the longest gets neutral words, and long words are shrunk
// and broken onto two lines inside the button, clear of its ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "pictures.h"

namespace {

using namespace asset_tests;
namespace fs = std::filesystem;

const char* kB1Ru = "img/buttons/buttonsG1/b1.png";
const char* kB2En = "img/buttons/buttonsEnG1/b2.png";

struct Generator : testing::Test {
    fs::path dir;

    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("crossroads-assets-" + std::string(test->name()) + "-" +
                                           std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Makes only the named buttons from these labels into out/; answers the exit code.
    int make(const std::string& labels, const std::string& out, const std::vector<std::string>& only) {
        fs::path file = dir / (out + ".json");
        std::ofstream(file) << labels;
        return makeFrom(file, out, only);
    }
    // The same from the label file at `file`, whatever it is. A generator that
    // hangs on it is stopped after a minute (a safety stop, not a measure): it fails.
    int makeFrom(const fs::path& file, const std::string& out, const std::vector<std::string>& only) {
        std::string command = std::string("timeout 60 \"") + CROSSROADS_BINARY_DIR + "/tools/make-assets\" --sources \"" +
                              CROSSROADS_SOURCE_DIR + "/assets\" --labels \"" + file.string() + "\" --out \"" +
                              (dir / out).string() + "\"";
        for (const auto& name : only) command += " --only " + name;
        command += " > \"" + (dir / (out + ".log")).string() + "\" 2>&1";
        return std::system(command.c_str());
    }
    Picture picture(const std::string& out, const std::string& name, int scale = 1) {
        auto p = loadPicture(dir / out / variant(name, scale));
        if (!p) ADD_FAILURE() << out << "/" << variant(name, scale) << " was not made";
        return p ? *p : Picture{};
    }
    std::string log(const std::string& out) {
        std::ifstream in(dir / (out + ".log"));
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

std::string chapterOne(const std::string& b1, const std::string& b2) {
    return R"({ "chapterOne": { "b1": )" + b1 + R"(, "b2": )" + b2 + R"( }, "chapterTwo": {} })";
}

TEST_F(Generator, GivesAButtonTheFileDoesNotNameItsNeutralWords) {
    // b1 has English words only; its Russian picture must say "Выбор 1".
    ASSERT_EQ(make(chapterOne(R"({ "en": "Go" })", R"({ "en": "Wait", "ru": "Ждать" })"), "missing", {kB1Ru}), 0)
        << log("missing");
    ASSERT_EQ(make(chapterOne(R"({ "en": "Go", "ru": "Выбор 1" })", R"({ "en": "Wait", "ru": "Ждать" })"), "spelt",
                   {kB1Ru}),
              0);
    for (int scale : {1, 2, 4})
        EXPECT_EQ(picture("missing", kB1Ru, scale).pixels, picture("spelt", kB1Ru, scale).pixels) << scale << "x";
    EXPECT_NE(log("missing").find("neutral words on 1 choice button missing"), std::string::npos) << log("missing");
}

TEST_F(Generator, BuildsNeutralButtonsFromABrokenLabelFile) {
    // The words are written by hand while the game is built; half a file must not stop the build.
    ASSERT_EQ(make(R"({ "chapterOne": { "b1": { "en": "Go", )", "broken", {kB1Ru, kB2En}), 0) << log("broken");
    ASSERT_EQ(make(chapterOne(R"({ "ru": "Выбор 1" })", R"({ "en": "Choice 2" })"), "neutral", {kB1Ru, kB2En}), 0);
    EXPECT_EQ(picture("broken", kB1Ru).pixels, picture("neutral", kB1Ru).pixels);
    EXPECT_EQ(picture("broken", kB2En).pixels, picture("neutral", kB2En).pixels);
}

// A label file that is no regular file, or longer than 1 MiB, cannot hold the
// build up: the buttons get their neutral words and the summary says why.
TEST_F(Generator, BuildsNeutralButtonsWhenTheLabelFileIsNoFileOrTooLarge) {
    ASSERT_EQ(make(chapterOne(R"({ "ru": "Выбор 1" })", R"({ "en": "Choice 2" })"), "neutral", {kB1Ru, kB2En}), 0);
    const std::string words = chapterOne(R"({ "ru": "Идти" })", R"({ "en": "Wait" })");
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> make;
        const char* note;
    };
    const Case cases[] = {
        {"a pipe",
         [](const fs::path& d) {
             const fs::path pipe = d / "pipe.json";
             if (::mkfifo(pipe.c_str(), 0600) != 0) ADD_FAILURE() << "no pipe made";
             return pipe;
         },
         "as a regular file"},
        {"a link to an endless device",
         [](const fs::path& d) {
             fs::create_symlink("/dev/zero", d / "zero.json");
             return d / "zero.json";
         },
         "as a regular file"},
        {"words padded one byte past 1 MiB",
         [&words](const fs::path& d) {
             std::ofstream(d / "padded.json") << words << std::string(1024 * 1024 + 1 - words.size(), ' ');
             return d / "padded.json";
         },
         "is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = fs::path(c.make(dir)).stem().string();
        ASSERT_EQ(makeFrom(dir / (out + ".json"), out, {kB1Ru, kB2En}), 0) << log(out);
        EXPECT_NE(log(out).find(c.note), std::string::npos) << log(out);
        EXPECT_EQ(picture(out, kB1Ru).pixels, picture("neutral", kB1Ru).pixels);
        EXPECT_EQ(picture(out, kB2En).pixels, picture("neutral", kB2En).pixels);
    }
    // Up to the limit the words are read.
    std::ofstream(dir / "full.json") << words << std::string(1024 * 1024 - words.size(), ' ');
    ASSERT_EQ(makeFrom(dir / "full.json", "full", {kB1Ru}), 0) << log("full");
    EXPECT_NE(picture("full", kB1Ru).pixels, picture("neutral", kB1Ru).pixels);
}

// A label longer than 120 characters gets the neutral words, with a note; one of
// 120 is drawn.
TEST_F(Generator, GivesALabelPastTheLongestItsNeutralWords) {
    auto russian = [](std::size_t characters) {
        std::string text;
        for (std::size_t i = 0; i < characters; ++i) text += (i % 5 == 2) ? " " : "д"; // never a space at either end
        return text;
    };
    ASSERT_EQ(make(chapterOne(R"({ "ru": "Выбор 1" })", R"({ "en": "Choice 2" })"), "neutral", {kB1Ru, kB2En}), 0);
    ASSERT_EQ(make(chapterOne(R"({ "ru": ")" + russian(10000) + R"(" })",
                              R"({ "en": ")" + std::string(121, 'w') + R"(" })"),
                   "long", {kB1Ru, kB2En}),
              0)
        << log("long");
    EXPECT_EQ(picture("long", kB1Ru).pixels, picture("neutral", kB1Ru).pixels);
    EXPECT_EQ(picture("long", kB2En).pixels, picture("neutral", kB2En).pixels);
    EXPECT_NE(log("long").find("chapterOne b1 \"ru\" is 10000 characters, more than 120"), std::string::npos)
        << log("long");
    EXPECT_NE(log("long").find("chapterOne b2 \"en\" is 121 characters, more than 120"), std::string::npos)
        << log("long");

    ASSERT_EQ(make(chapterOne(R"({ "ru": ")" + russian(120) + R"(" })", R"({ "en": "Wait" })"), "longest", {kB1Ru}),
              0);
    EXPECT_NE(picture("longest", kB1Ru).pixels, picture("neutral", kB1Ru).pixels);
    EXPECT_EQ(log("longest").find("more than 120"), std::string::npos) << log("longest");
}

// Rows of the button's face, inside its border, that carry dark ink.
std::vector<bool> inkedRows(const Picture& p) {
    const int scale = p.width / 540;
    std::vector<bool> rows(p.height);
    for (int y = 9 * scale; y < 86 * scale; ++y) {
        int ink = 0;
        for (int x = 60; x < p.width - 60; ++x) {
            Rgba c = p.at(x, y);
            ink += luminance(c.r, c.g, c.b) < 0.15;
        }
        rows[y] = ink >= 3;
    }
    return rows;
}

// Lines of words: bands of inked rows, not counting the thin ones that
// accents such as the breve of "й" make above a line.
int linesOf(const Picture& p) {
    const int scale = p.width / 540;
    std::vector<bool> rows = inkedRows(p);
    int lines = 0, band = 0;
    for (bool inked : rows) {
        band = inked ? band + 1 : 0;
        lines += band == 5 * scale;
    }
    return lines;
}

TEST_F(Generator, FitsLongWordsInsideTheButton) {
    const std::string longRu = "Через башню, мимо спящих стражей и вверх по винтовой лестнице";
    const std::string oneLongWord = "Достопримечательностьневероятнаяпредлинная";
    ASSERT_EQ(make(chapterOne(R"({ "ru": ")" + longRu + R"(" })", R"({ "en": "Wait" })"), "long", {kB1Ru, kB2En}), 0);
    ASSERT_EQ(make(chapterOne(R"({ "ru": "Да" })", R"({ "en": ")" + oneLongWord + R"(" })"), "short", {kB1Ru, kB2En}),
              0);
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(scale) + "x");
        Picture longer = picture("long", kB1Ru, scale), shorter = picture("short", kB1Ru, scale);
        Picture word = picture("short", kB2En, scale), wait = picture("long", kB2En, scale);
        ASSERT_EQ(longer.width, 540 * scale);
        // Both ends (border and ornaments) and the top and bottom edges are
        // untouched by words of any length.
        for (const auto& [a, b] : {std::pair{&longer, &shorter}, std::pair{&word, &wait}})
            for (int y = 0; y < a->height; ++y)
                for (int x = 0; x < a->width; ++x) {
                    bool end = x < 40 * scale || x >= a->width - 40 * scale;
                    bool edge = y < 6 * scale || y >= a->height - 8 * scale;
                    if (!end && !edge) continue;
                    ASSERT_LT(distance(a->at(x, y), b->at(x, y)), 0.01) << "words spill at (" << x << ", " << y << ")";
                }
        EXPECT_EQ(linesOf(longer), 2) << "a long label is not broken onto two lines";
        EXPECT_EQ(linesOf(shorter), 1);
        EXPECT_EQ(linesOf(word), 1) << "one word cannot be broken, only shrunk";
    }
}

} // namespace
