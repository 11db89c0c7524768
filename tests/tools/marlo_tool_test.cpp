// End-to-end tests: each runs the built marlo-tool as a child process with
// TZ=UTC, a comma-decimal locale and no display, capturing its exit code and
// output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

#include <QImageReader>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chart/chart_painter.h"
#include "persistence/batch_file.h"
#include "persistence/serializer.h"
#include "persistence/setting.h"
#include "report/read_back.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

extern char** environ;

namespace {

using Json = nlohmann::ordered_json;
using namespace std::string_literals;

const std::string kData = MARLO_TEST_DATA;
constexpr std::int64_t kTime = 1462357230;  // 2016-05-04 10:20:30 UTC

struct STRun {
    int m_nExitCode = -1;
    std::string m_strOut;
    std::string m_strErr;
};

// The document's text in its page layout, as poppler's pdftotext reads it.
std::string PdfToText(const std::string& path) {
    std::string text;
    FILE* pipe = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    pclose(pipe);
    return text;
}

class MarloTool : public TempFolder {
protected:
    // stdout goes to stdoutPath when one is given, else it is captured;
    // stdin comes from stdinPath, else from /dev/null.
    STRun Run(std::vector<std::string> arguments, const std::string& stdoutPath = "",
              const std::string& stdinPath = "/dev/null") const {
        std::vector<std::string> environment{"TZ=UTC", "LC_ALL=de_DE.UTF-8"};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view variable(*entry);
            const bool replaced = variable.starts_with("TZ=") || variable.starts_with("LC_ALL=");
            const bool display = variable.starts_with("DISPLAY=") ||
                                 variable.starts_with("WAYLAND_DISPLAY=") ||
                                 variable.starts_with("QT_QPA_PLATFORM=");
            if (!replaced && !display) {
                environment.emplace_back(variable);
            }
        }
        arguments.insert(arguments.begin(), MARLO_TOOL);
        const std::string out = stdoutPath.empty() ? PathOf("stdout") : stdoutPath;
        const std::string err = PathOf("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, MARLO_TOOL, &actions, nullptr,
                                        Pointers(arguments).data(), Pointers(environment).data());
        posix_spawn_file_actions_destroy(&actions);
        STRun run;
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            run.m_nExitCode = WEXITSTATUS(status);
        }
        run.m_strOut = stdoutPath.empty() ? ReadBytes("stdout") : "";
        run.m_strErr = ReadBytes("stderr");
        return run;
    }

    STRun Import(const std::string& capture, std::vector<std::string> options) const {
        options.insert(options.begin(), "import");
        options.insert(options.end(), {capture, PathOf("batch.hdb")});
        return Run(options);
    }

    Json Show(const std::string& file) const {
        const STRun run = Run({"show", file});
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        return Json::parse(run.m_strOut);
    }

    // batch.hdb from the Leeb capture with limits 460..600, and Setting.xml
    // titled "Works Laboratory"; g_stSetting is left at its defaults.
    void ImportBatchAndSettings() {
        ASSERT_EQ(Run({"import", "--model", "batch", "--method", "leeb", "--time", std::to_string(kTime),
                       "--limits", "460", "600", kData + "/leeb_batch.cap", PathOf("batch.hdb")})
                      .m_nExitCode,
                  0);
        ResetDefaults(g_stSetting);
        g_stSetting.m_strTitleOne = u"Works Laboratory";
        ASSERT_TRUE(SaveSettings(PathOf("Setting.xml")));
        ResetDefaults(g_stSetting);
    }

    void Save(const STLedgermill& batch, const std::string& name) const {
        CSerializer archive;
        archive.OpenForWrite();
        WriteBatch(batch, archive.GetRoot(), kBatchInstanceName);
        ASSERT_TRUE(archive.SaveFile(PathOf(name)));
    }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts) {
            pointers.push_back(text.data());
        }
        pointers.push_back(nullptr);
        return pointers;
    }
};

}  // namespace

// A capture that begins inside a record: its tail is refused, never filed
// under the next record's name.
TEST_F(MarloTool, ImportRefusesTheTailOfARecordItBeganIn) {
    const std::string record = "HD:HV\r\nF:HV5\r\nVALUE:451\r\nDATE:2026-12-08 11:01:04\r\n";
    WriteBytes("cut.cap", ":P002\r\n" + record + "NAME:P003\r\n" + record + "NAME:P004\r\n" +
                              record + "NAME:P005\r\nHD:HV");
    const STRun import = Import(PathOf("cut.cap"), {"--model", "batch", "--method", "uci"});
    EXPECT_EQ(import.m_nExitCode, 0);
    EXPECT_EQ(import.m_strOut, "2 accepted, 2 refused\n");
    const Json shown = Show(PathOf("batch.hdb"));
    ASSERT_EQ(shown["items"].size(), 2u);
    EXPECT_EQ(shown["items"][0]["fields"]["NAME"], "P003");
}

TEST_F(MarloTool, ImportShowAndCsvRoundTrip) {
    const STRun import =
        Import(kData + "/leeb_batch.cap", {"--model", "batch", "--method", "leeb", "--limits",
                                           "460", "600.0", "--time", std::to_string(kTime)});
    EXPECT_EQ(import.m_nExitCode, 0);
    EXPECT_EQ(import.m_strOut, "3 accepted, 0 refused\n");
    EXPECT_EQ(import.m_strErr, "");

    // Parsed as ordered_json, so the comparison checks the order of keys too.
    const Json expected = Json::parse(R"json({
        "key": "2016-05-04 10:20:30", "time": 1462357230, "model": 0, "method": 1,
        "upperLimit": 600.0, "lowerLimit": 460.0, "useLimit": true,
        "max": 550.0, "min": 450.0, "average": 500.0, "standardDeviation": 50.0,
        "mixedScales": null,
        "capability": {"cp": 0.4666666666666667, "cpk": 0.26666666666666666,
                       "passRate": 0.6666666666666666, "ng": 1},
        "items": [
          {"fields": {"DATE": "2016-05-04 10:20:30", "DIR": "90", "HD": "HLD", "IMPACT": "D",
                      "NAME": "P01", "VALUE": "448.5,451.5,450"},
           "values": [448.5, 451.5, 450.0], "max": 451.5, "min": 448.5, "average": 450.0,
           "standardDeviation": 1.5, "pass": false},
          {"fields": {"DATE": "2016-05-04 10:21:00", "DIR": "270", "HD": "HLD", "IMPACT": "D",
                      "NAME": "P02", "VALUE": "490,500,510"},
           "values": [490.0, 500.0, 510.0], "max": 510.0, "min": 490.0, "average": 500.0,
           "standardDeviation": 10.0, "pass": true},
          {"fields": {"DATE": "2016-05-04 10:21:30", "DIR": "45/135", "HD": "HLD", "IMPACT": "D",
                      "NAME": "P03", "VALUE": "550"},
           "values": [550.0], "max": 550.0, "min": 550.0, "average": 550.0,
           "standardDeviation": 0.0, "pass": true}]})json");
    EXPECT_EQ(Show(PathOf("batch.hdb")), expected);

    const std::string csv =
        "S/N,NAME,HD SCALE,IMPACT,DIR,VALUE,AVERAGE,DATE,RESULT\r\n"
        "1,P01,HLD,D,↑,\"448.5,451.5,450\",450.0,2016-05-04 10:20:30,NG\r\n"
        "2,P02,HLD,D,↓,\"490,500,510\",500.0,2016-05-04 10:21:00,Pass\r\n"
        "3,P03,HLD,D,↖,550,550.0,2016-05-04 10:21:30,Pass\r\n";
    EXPECT_EQ(Run({"csv", PathOf("batch.hdb")}).m_strOut, csv);
    const STRun toFile = Run({"csv", PathOf("batch.hdb"), PathOf("table.csv")});
    EXPECT_EQ(toFile.m_nExitCode, 0);
    EXPECT_EQ(toFile.m_strOut, "");
    EXPECT_EQ(ReadBytes("table.csv"), csv);
    EXPECT_EQ(Run({"csv", "--delimiter", ";", PathOf("batch.hdb")}).m_strOut,
              "S/N;NAME;HD SCALE;IMPACT;DIR;VALUE;AVERAGE;DATE;RESULT\r\n"
              "1;P01;HLD;D;↑;448.5,451.5,450;450.0;2016-05-04 10:20:30;NG\r\n"
              "2;P02;HLD;D;↓;490,500,510;500.0;2016-05-04 10:21:00;Pass\r\n"
              "3;P03;HLD;D;↖;550;550.0;2016-05-04 10:21:30;Pass\r\n");
    EXPECT_EQ(Run({"csv", "--per-reading", "--decimal-comma", "--delimiter", ";", "--bom",
                   PathOf("batch.hdb")})
                  .m_strOut,
              "\xEF\xBB\xBFS/N;READING;VALUE;HD SCALE;DATE\r\n"
              "1;1;448,5;HLD;2016-05-04 10:20:30\r\n"
              "1;2;451,5;HLD;2016-05-04 10:20:30\r\n"
              "1;3;450,0;HLD;2016-05-04 10:20:30\r\n"
              "2;1;490,0;HLD;2016-05-04 10:21:00\r\n"
              "2;2;500,0;HLD;2016-05-04 10:21:00\r\n"
              "2;3;510,0;HLD;2016-05-04 10:21:00\r\n"
              "3;1;550,0;HLD;2016-05-04 10:21:30\r\n");
}

TEST_F(MarloTool, ShowTellsMixedScalesAndLeavesUndefinedCapabilityNull) {
    STLedgermill batch;
    batch.m_time = kTime;
    batch.m_bUseLimit = false;
    for (const char16_t* scale : {u"HV", u"HRC", u"HV"}) {
        auto item = std::make_unique<STLedgermillItem>();
        item->m_subItem.emplace(u"HD", scale);
        item->m_values = {450};
        item->UpdateStatistics();
        batch.AddItem(std::move(item));
    }
    batch.UpdateStatistics();
    Save(batch, "mixed.hdb");
    const Json shown = Show(PathOf("mixed.hdb"));
    EXPECT_EQ(shown.at("mixedScales"), "mixed scales: HRC, HV");
    EXPECT_EQ(shown.at("capability"),
              Json::parse(R"({"cp": null, "cpk": null, "passRate": 1.0, "ng": 0})"));
}

TEST_F(MarloTool, RecordsOfAnotherModelOrMethodAreCountedAndReported) {
    struct Case {
        const char* model;
        const char* method;
        const char* counts;
        std::vector<std::string> names;
    };
    for (const Case& test : {Case{"batch", "leeb", "2 accepted, 2 refused\n", {"A1", "A3"}},
                             Case{"average", "leeb", "1 accepted, 3 refused\n", {"A2"}},
                             Case{"batch", "uci", "1 accepted, 3 refused\n", {"U1"}}}) {
        SCOPED_TRACE(std::string(test.model) + " " + test.method);
        const STRun run =
            Import(kData + "/leeb_mixed.cap", {"--model", test.model, "--method", test.method});
        EXPECT_EQ(run.m_nExitCode, 0);
        EXPECT_EQ(run.m_strOut, test.counts);
        EXPECT_EQ(run.m_strErr, "Part of the data is the error data.\n");
        std::vector<std::string> names;
        const Json shown = Show(PathOf("batch.hdb"));
        for (const Json& item : shown.at("items")) {
            names.push_back(item.at("fields").at("NAME").get<std::string>());
        }
        EXPECT_EQ(names, test.names);
    }
    EXPECT_EQ(Run({"csv", PathOf("batch.hdb")}).m_strOut,
              "S/N,NAME,HD SCALE,FORCE,DIR,VALUE,AVERAGE,DATE,RESULT\r\n"
              "1,U1,HV,10kgf,↓,\"300,310,320\",310.0,2016-05-05 09:02:00,Pass\r\n");
}

TEST_F(MarloTool, LimitsDefaultToTheSettingsAndTimeToNow) {
    const std::int64_t before = std::time(nullptr);
    Import(kData + "/leeb_batch.cap", {"--model", "batch", "--method", "leeb"});
    Json batch = Show(PathOf("batch.hdb"));
    EXPECT_EQ(batch["lowerLimit"], 0.0);
    EXPECT_EQ(batch["upperLimit"], 3000.0);
    EXPECT_EQ(batch["useLimit"], true);
    EXPECT_GE(batch["time"].get<std::int64_t>(), before);
    EXPECT_LE(batch["time"].get<std::int64_t>(), std::time(nullptr));

    Import(kData + "/leeb_batch.cap", {"--no-limits", "--model", "batch", "--method", "leeb"});
    batch = Show(PathOf("batch.hdb"));
    EXPECT_EQ(batch["lowerLimit"], 0.0);
    EXPECT_EQ(batch["upperLimit"], 3000.0);
    EXPECT_EQ(batch["useLimit"], false);
}

TEST_F(MarloTool, CaptureIsReadAsTheWindowFilesIt) {
    // Noise between records harms nothing; a record with a zero byte or
    // bytes that are not UTF-8 inside its lines is damaged and refused; a
    // second transmission sent straight after the first stays a record.
    WriteBytes("capture.cap",
               "\0\0\xFF\r\nNAME:P01 \xC3\xA9t\xC3\xA9\r\nHD:HLD\r\nIMPACT:D\r\nVALUE:450,460\r\n"
               "DATE:d\r\nNAME:P02\r\nIMPACT:D\r\nVALUE:470\r\nDATE:e\r\n\r\n\0\r\n\r\n"s
               "NAME:P03\r\nIMPACT:D\r\nVALUE:4\0"s
               "50\r\nDATE:f\r\n\r\n\0"s);
    const STRun run = Import(PathOf("capture.cap"), {"--model", "batch", "--method", "leeb"});
    EXPECT_EQ(run.m_strOut, "2 accepted, 1 refused\n");
    EXPECT_EQ(run.m_strErr, "Part of the data is the error data.\n");
    CSerializer archive;
    ASSERT_TRUE(archive.OpenForRead(PathOf("batch.hdb")));
    STLedgermill batch;
    ASSERT_TRUE(ReadBatch(archive.GetRoot(), kBatchInstanceName, batch));
    ASSERT_EQ(batch.m_itemVector.size(), 2u);
    EXPECT_EQ(batch.m_itemVector[0]->m_subItem[u"NAME"], u"P01 été");
    EXPECT_EQ(batch.m_itemVector[0]->m_values, (std::vector<double>{450.0, 460.0}));
    EXPECT_EQ(batch.m_itemVector[1]->m_subItem[u"NAME"], u"P02");
}

TEST_F(MarloTool, NumbersThatJsonCannotHoldShowAsNullAndTextsAsUtf8) {
    STLedgermill batch;
    batch.m_nTestMethod = kTestMethodLeeb;
    batch.m_dMax = std::numeric_limits<double>::quiet_NaN();
    batch.m_dMin = -std::numeric_limits<double>::infinity();
    auto item = std::make_unique<STLedgermillItem>();
    item->m_values = {std::numeric_limits<double>::infinity(), batch.m_dMax, 450.0};
    item->m_dAverage = batch.m_dMax;
    // A lone surrogate and an escaped byte have no UTF-8 form; the other
    // texts need quoting in a CSV.
    item->m_subItem = {{u"NAME", std::u16string{0xD800, u'x', 0xDCE9}},
                       {u"HD", u"say \"hi\""},
                       {u"VALUE", u"1;2"},
                       {u"DATE", u"a\rb"}};
    batch.AddItem(std::move(item));
    Save(batch, "hostile.hdb");

    Json shown = Show(PathOf("hostile.hdb"));
    EXPECT_TRUE(shown["max"].is_null());
    EXPECT_TRUE(shown["min"].is_null());
    EXPECT_EQ(shown["items"][0]["values"], Json::parse("[null, null, 450.0]"));
    EXPECT_TRUE(shown["items"][0]["average"].is_null());
    EXPECT_EQ(shown["items"][0]["pass"], true);
    EXPECT_EQ(shown["items"][0]["fields"]["NAME"], "\uFFFDx\uFFFD");

    const std::string csv = Run({"csv", PathOf("hostile.hdb"), "--delimiter", ";"}).m_strOut;
    EXPECT_NE(csv.find("\r\n1;\uFFFDx\uFFFD;\"say \"\"hi\"\"\";;;\"1;2\";"), csv.npos) << csv;
    EXPECT_NE(csv.find(";\"a\rb\";Pass\r\n"), csv.npos) << csv;
}

TEST_F(MarloTool, UsageErrorsExitWithTwo) {
    const std::string cap = kData + "/leeb_batch.cap";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"import", "--method", "leeb", cap, "out.hdb"},
        {"import", "--model", "lot", "--method", "leeb", cap, "out.hdb"},
        {"import", "--model", "batch", "--method", "rockwell", cap, "out.hdb"},
        {"import", "--model", "batch", "--method", "leeb", "--limits", "12,5", "800", cap, "o"},
        {"import", "--model", "batch", "--method", "leeb", "--limits", "nan", "800", cap, "o"},
        {"import", "--model", "batch", "--method", "leeb", "--limits", "1", "2", "--no-limits", cap,
         "o"},
        {"import", "--model", "batch", "--method", "leeb", "--time", "12h", cap, "out.hdb"},
        {"import", "--model", "batch", "--method", "leeb", "--colour", cap, "out.hdb"},
        {"import", "--model", "batch", "--method", "leeb", cap},
        {"import", "--model", "batch", "--method", "leeb", "--limits", "1"},
        {"show"},
        {"show", "a.hdb", "b.hdb"},
        {"csv", "a.hdb", "b.csv", "c.csv"},
        {"csv", "a.hdb", "--delimiter", ";;"},
        {"csv", "a.hdb", "--delimiter", ""},
        {"csv", "a.hdb", "--delimiter", "\xFF"},
        {"csv", "a.hdb", "--delimiter"},
        {"chart", "a.hdb"},
        {"chart", "a.hdb", "b.bmp", "c.bmp"},
        {"chart", "a.hdb", "b.bmp", "--colour"},
        {"chart", "a.hdb", "b.bmp", "--size"},
        {"chart", "a.hdb", "b.bmp", "--size", "99x200"},
        {"chart", "a.hdb", "b.bmp", "--size", "300x10001"},
        {"chart", "a.hdb", "b.bmp", "--size", "300"},
        {"chart", "a.hdb", "b.bmp", "--size", "300x200x1"},
        {"chart", "a.hdb", "b.bmp", "--size", "+300x200"},
    };
    for (const auto& arguments : cases) {
        const STRun run = Run(arguments);
        EXPECT_EQ(run.m_nExitCode, 2) << testing::PrintToString(arguments);
        EXPECT_NE(run.m_strErr.find("\nusage: marlo-tool "), run.m_strErr.npos) << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "");
    }

    for (const std::string option : {"--help", "-h"}) {
        const STRun help = Run({option});
        EXPECT_EQ(help.m_nExitCode, 0);
        EXPECT_EQ(help.m_strOut.rfind("usage: marlo-tool import --model", 0), 0u) << help.m_strOut;
        EXPECT_NE(help.m_strOut.find(
                      "\n       marlo-tool chart FILE.hdb|- OUT.bmp|OUT.png|- [--size WxH]\n"),
                  help.m_strOut.npos);
        EXPECT_NE(help.m_strOut.find("\nA file operand - is the standard input or the standard output.\n"),
                  help.m_strOut.npos);
    }
    EXPECT_EQ(Run({"--version"}).m_strOut, "marlo-tool 2.0\n");
}

// The system's reason for an error as the tool, run in the German locale,
// words it (in English where that locale is not installed).
std::string SystemReason(int error) {
    const locale_t german = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "de_DE.UTF-8", locale_t{});
    if (german == locale_t{}) return std::strerror(error);
    std::string reason = ::strerror_l(error, german);
    ::freelocale(german);
    return reason;
}

TEST_F(MarloTool, FilesThatHoldNoArchiveFailToLoadSayingWhy) {
    // A FIFO is never waited for, and a file too large to hold is refused
    // before a byte is read (a sparse file: no disk is used).
    ASSERT_EQ(::mkfifo(PathOf("fifo.hdb").c_str(), 0600), 0);
    std::ofstream(PathOf("huge.hdb")).put('<');
    std::filesystem::resize_file(PathOf("huge.hdb"), (std::uintmax_t{1} << 30) + 1);
    const std::vector<std::pair<std::string, std::string>> cases{
        {PathOf("missing.hdb"), "Load Failed. " + PathOf("missing.hdb") + ": " + SystemReason(ENOENT) + "\n"},
        {kData + "/leeb_batch.cap", "Load Failed.\n"},
        {PathOf(""), "Load Failed. " + PathOf("") + ": a folder, not a file\n"},
        {PathOf("fifo.hdb"), "Load Failed. " + PathOf("fifo.hdb") + ": not a regular file\n"},
        {PathOf("huge.hdb"), "Load Failed. " + PathOf("huge.hdb") + ": larger than 1 GiB\n"}};
    for (const auto& [file, told] : cases) {
        for (const std::string command : {"show", "csv", "chart"}) {
            std::vector<std::string> arguments{command, file};
            if (command == "chart") {
                arguments.push_back(PathOf("chart.bmp"));
            }
            const STRun run = Run(arguments);
            EXPECT_EQ(run.m_nExitCode, 1) << command << " " << file;
            EXPECT_EQ(run.m_strErr, told);
            EXPECT_EQ(run.m_strOut, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("chart.bmp")));
    // An archive without a batch shows a new one.
    Json batch = Show(kData + "/default_setting.xml");
    EXPECT_EQ(batch["upperLimit"], 100.0);
    EXPECT_EQ(batch["items"], Json::array());
}

TEST_F(MarloTool, FailedInputOrOutputExitsWithOneAndSaysWhat) {
    const std::string cap = kData + "/leeb_batch.cap";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"import", "--model", "batch", "--method", "leeb", PathOf("missing.cap"), PathOf("o")},
         "cannot read " + PathOf("missing.cap") + ": " + SystemReason(ENOENT)},
        {{"import", "--model", "batch", "--method", "leeb", cap, PathOf("missing/batch.hdb")},
         "cannot write " + PathOf("missing/batch.hdb") + ": " + SystemReason(ENOENT)},
        {{"csv", kData + "/worked_example.hdb", PathOf("missing/table.csv")},
         "cannot write " + PathOf("missing/table.csv") + ": " + SystemReason(ENOENT)},
        {{"chart", kData + "/worked_example.hdb", PathOf("missing/chart.png")},
         "cannot write " + PathOf("missing/chart.png") + ": " + SystemReason(ENOENT)},
        {{"report", kData + "/worked_example.hdb", PathOf("missing/out.xlsx")},
         "cannot write " + PathOf("missing/out.bmp") + ": " + SystemReason(ENOENT)},
        {{"pdf", kData + "/worked_example.hdb", PathOf("missing/out.pdf")},
         "cannot write " + PathOf("missing/out.pdf") + ": " + SystemReason(ENOENT)},
    };
    for (const Case& test : cases) {
        const STRun run = Run(test.arguments);
        EXPECT_EQ(run.m_nExitCode, 1);
        EXPECT_EQ(run.m_strOut, "");
        // Drawing may add Qt's own warnings before.
        EXPECT_TRUE(run.m_strErr.ends_with("marlo-tool: " + test.message + "\n")) << run.m_strErr;
    }
    const STRun full = Run({"show", kData + "/worked_example.hdb"}, "/dev/full");
    EXPECT_EQ(full.m_nExitCode, 1);
    EXPECT_EQ(full.m_strErr, "marlo-tool: cannot write standard output: " + SystemReason(ENOSPC) + "\n");
    const STRun folder = Run({"show", "-"}, "", m_root.string());
    EXPECT_EQ(folder.m_nExitCode, 1);
    EXPECT_EQ(folder.m_strErr, "Load Failed. standard input: " + SystemReason(EISDIR) + "\n");
}

namespace {

// The share of a bar's inside, within its outline, that has the colour.
double ShareOfColour(const QImage& image, const STPixelRect& bar, const QColor& colour) {
    int matching = 0;
    int total = 0;
    for (int y = bar.m_nTop + 1; y < bar.m_nBottom; ++y) {
        for (int x = bar.m_nLeft + 1; x < bar.m_nRight; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            matching += std::abs(pixel.red() - colour.red()) <= 2 &&
                        std::abs(pixel.green() - colour.green()) <= 2 &&
                        std::abs(pixel.blue() - colour.blue()) <= 2;
            ++total;
        }
    }
    return total == 0 ? 0.0 : matching / static_cast<double>(total);
}

}  // namespace

TEST_F(MarloTool, ChartWritesTheReportImageWithoutADisplay) {
    const std::string cap = kData + "/leeb_batch.cap";
    const std::vector<std::string> import{
        "import", "--model", "batch", "--method", "leeb", "--time", std::to_string(kTime)};
    auto limits = import;
    limits.insert(limits.end(), {"--limits", "460", "600", cap, PathOf("limits.hdb")});
    auto open = import;
    open.insert(open.end(), {"--no-limits", cap, PathOf("open.hdb")});
    ASSERT_EQ(Run(limits).m_nExitCode, 0);
    ASSERT_EQ(Run(open).m_nExitCode, 0);

    struct Case {
        std::vector<std::string> arguments;
        int width;
        int height;
        // P01's average 450 lies below the lower limit 460.
        bool firstPasses;
    };
    const Case cases[] = {
        {{PathOf("limits.hdb")}, 611, 234, false},
        {{"--size", "300x200", PathOf("limits.hdb")}, 300, 200, false},
        {{PathOf("open.hdb"), "--size", "300x200"}, 300, 200, true},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments{"chart", PathOf("chart.bmp")};
        arguments.insert(arguments.begin() + 1, test.arguments.begin(), test.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const STRun run = Run(arguments);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "");
        EXPECT_EQ(ReadBytes("chart.bmp").substr(28, 2), "\x18\0"s);  // 24 bits a pixel
        QImageReader reader(QString::fromStdString(PathOf("chart.bmp")));
        EXPECT_EQ(reader.format(), "bmp");
        EXPECT_EQ(reader.size(), QSize(test.width, test.height));
        const QImage image = reader.read();

        // The same plot, for where its bars stand.
        CChartPlot plot;
        plot.Layout(test.width, test.height);
        plot.ClearReportData();
        for (const double average : {450.0, 500.0, 550.0}) {
            plot.AddReportData({plot.GetReportDataCount() + 1.0, average});
        }
        // Pass green 0x64FA64 at alpha 180 over the grey plot 0xB4B4B4; fail red is opaque.
        for (const STChartPoint& point : plot.ReportContext().m_series) {
            const QColor expected(point.x > 1.0 || test.firstPasses ? 0x7BE57Bu : 0xFA6464u);
            // The dashed grid shows through the pass colour.
            EXPECT_GT(ShareOfColour(image, BarRect(plot.ReportContext(), plot.PlotRect(), point),
                                    expected),
                      0.8)
                << "bar " << point.x;
        }
    }

    const STRun missing = Run({"chart", PathOf("limits.hdb"), PathOf("missing/chart.bmp")});
    EXPECT_EQ(missing.m_nExitCode, 1);
    EXPECT_TRUE(missing.m_strErr.ends_with("marlo-tool: cannot write " +
                                           PathOf("missing/chart.bmp") + ": " +
                                           SystemReason(ENOENT) + "\n"))
        << missing.m_strErr;
}

TEST_F(MarloTool, ReportWritesTheWorkbookAndItsBitmapWithTheGivenSettings) {
    ImportBatchAndSettings();

    const STRun run = Run(
        {"report", PathOf("batch.hdb"), PathOf("out.xlsx"), "--settings", PathOf("Setting.xml")});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_EQ(ReadBytes("out.bmp").substr(0, 2), "BM");
    const std::string workbook = ReadBack(PathOf("out.xlsx"));
    EXPECT_NE(workbook.find("Sheet1!A1 \"Works Laboratory\" Times New Roman 10 - center LTRB\n"),
              std::string::npos)
        << workbook;
    EXPECT_NE(workbook.find("Sheet1!I9 \"NG\" Times New Roman 10 FFFF0000 center LTRB\n"),
              std::string::npos);
    // Three items: the picture covers A12:I27.
    EXPECT_NE(workbook.find("Sheet1 image None from 0 0 11 0 to 9 0 27 0"), std::string::npos);

    EXPECT_EQ(Run({"report", PathOf("batch.hdb"), PathOf("out.txt")}).m_nExitCode, 2);
    const STRun noSettings =
        Run({"report", PathOf("batch.hdb"), PathOf("out.xlsx"), "--settings", PathOf("none.xml")});
    EXPECT_EQ(noSettings.m_nExitCode, 1);
    // The system's reason follows, in the user's language.
    EXPECT_EQ(noSettings.m_strErr.rfind("marlo-tool: cannot read " + PathOf("none.xml") + ": ", 0),
              0u)
        << noSettings.m_strErr;
    Save(STLedgermill{}, "empty.hdb");
    const STRun empty = Run({"report", PathOf("empty.hdb"), PathOf("empty.xlsx")});
    EXPECT_EQ(empty.m_nExitCode, 1);
    EXPECT_EQ(empty.m_strErr, "marlo-tool: No Data.\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("empty.xlsx")));
}

TEST_F(MarloTool, PdfWritesTheReportDocumentWithTheGivenSettings) {
    ImportBatchAndSettings();

    const STRun run = Run({"pdf", "--settings", PathOf("Setting.xml"), PathOf("batch.hdb"), PathOf("out.PDF")});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut, "");
    const std::string text = PdfToText(PathOf("out.PDF"));
    EXPECT_NE(text.find("Works Laboratory"), std::string::npos) << text;
    // The comma locale leaves the numbers alone; P01 at 450 lies under the limits.
    EXPECT_TRUE(text_lines::HasLine(text, " 1 +P01 +HLD +D +\\S+ +450\\.0 +2016-05-04 10:20:30 +NG")) << text;
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);

    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"pdf", PathOf("batch.hdb"), PathOf("out.txt")},
          std::vector<std::string>{"pdf", PathOf("batch.hdb"), "-"},
          std::vector<std::string>{"pdf", PathOf("batch.hdb")},
          std::vector<std::string>{"pdf", PathOf("batch.hdb"), PathOf("o.pdf"), "--settings", "-"},
          std::vector<std::string>{"pdf", PathOf("batch.hdb"), PathOf("o.pdf"), "--size", "1x1"}}) {
        const STRun refused = Run(usage);
        EXPECT_EQ(refused.m_nExitCode, 2);
        EXPECT_NE(refused.m_strErr.find("usage: marlo-tool pdf FILE.hdb|- OUT.pdf"), std::string::npos)
            << refused.m_strErr;
    }
    const STRun noSettings =
        Run({"pdf", PathOf("batch.hdb"), PathOf("out.pdf"), "--settings", PathOf("none.xml")});
    EXPECT_EQ(noSettings.m_nExitCode, 1);
    EXPECT_EQ(noSettings.m_strErr.rfind("marlo-tool: cannot read " + PathOf("none.xml") + ": ", 0), 0u)
        << noSettings.m_strErr;
    Save(STLedgermill{}, "empty.hdb");
    const STRun empty = Run({"pdf", PathOf("empty.hdb"), PathOf("empty.pdf")});
    EXPECT_EQ(empty.m_nExitCode, 1);
    EXPECT_EQ(empty.m_strErr, "marlo-tool: No Data.\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("empty.pdf")));
    EXPECT_NE(Run({"--help"}).m_strOut.find("marlo-tool pdf FILE.hdb|- OUT.pdf [--settings Setting.xml]"),
              std::string::npos);
}

namespace {

// One item whose average 470.25 lies a hair above the one-decimal "470.2":
// it is printed as every report text rounds and judged unrounded.
STLedgermill BatchAt47025(bool useLimit) {
    STLedgermill batch;
    batch.m_nTestMethod = kTestMethodLeeb;
    batch.m_time = kTime;
    batch.m_dLowerLimit = 465.0;
    batch.m_dUpperLimit = 470.2;
    batch.m_bUseLimit = useLimit;
    auto item = std::make_unique<STLedgermillItem>();
    item->m_subItem = {{u"NAME", u"P01"},
                       {u"HD", u"HLD"},
                       {u"IMPACT", u"D"},
                       {u"VALUE", u"470,470.5"},
                       {u"DATE", u"2016-05-04 10:21:00"}};
    item->m_values = {470.0, 470.5};
    item->UpdateStatistics();
    batch.AddItem(std::move(item));
    batch.UpdateStatistics();
    return batch;
}

}  // namespace

TEST_F(MarloTool, EveryCommandPrintsTheBatchsLimitsAndRoundsAsTheReport) {
    // Settings whose default limits would pass the item: they must not show.
    ResetDefaults(g_stSetting);
    g_stSetting.m_dLowerLimit = 400.0;
    g_stSetting.m_dUpperLimit = 500.0;
    ASSERT_TRUE(SaveSettings(PathOf("Setting.xml")));
    ResetDefaults(g_stSetting);

    struct Case {
        bool useLimit;
        const char* lower;
        const char* upper;
        const char* result;
        // As the workbook stores the limits: numbers shown with one decimal, or text.
        const char* lowerStored;
        const char* upperStored;
    };
    for (const Case& test : {Case{true, "465.0", "470.2", "NG", "465 [0.0]", "470.2 [0.0]"},
                             Case{false, "not used", "not used", "Pass", "\"not used\"", "\"not used\""}}) {
        SCOPED_TRACE(test.result);
        const std::string name = test.useLimit ? "limits" : "open";
        Save(BatchAt47025(test.useLimit), name + ".hdb");

        EXPECT_EQ(Run({"csv", PathOf(name + ".hdb")}).m_strOut,
                  "S/N,NAME,HD SCALE,IMPACT,DIR,VALUE,AVERAGE,DATE,RESULT\r\n"
                  "1,P01,HLD,D,,\"470,470.5\",470.2,2016-05-04 10:21:00," +
                      std::string(test.result) + "\r\n");

        const Json shown = Show(PathOf(name + ".hdb"));
        EXPECT_EQ(shown["lowerLimit"], 465.0);
        EXPECT_EQ(shown["upperLimit"], 470.2);
        EXPECT_EQ(shown["useLimit"], test.useLimit);
        EXPECT_EQ(shown["average"], 470.25);
        EXPECT_EQ(shown["items"][0]["pass"], std::string(test.result) == "Pass");

        const STRun run = Run({"report", PathOf(name + ".hdb"), PathOf(name + ".xlsx"),
                               "--settings", PathOf("Setting.xml")});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        const std::string workbook = ReadBack(PathOf(name + ".xlsx"));
        const auto cell = [](const char* address, const std::string& stored) {
            return "Sheet1!"s + address + " " + stored + " Times New Roman 10";
        };
        for (const std::string& line :
             {cell("B6", test.lowerStored), cell("C6", test.upperStored), cell("F9", "470.2 [0.0]"),
              cell("I9", "\""s + test.result + "\""), cell("B28", "470.2 [0.0]")})  // one item: the summary in row 28
            EXPECT_NE(workbook.find(line), std::string::npos) << line << "\n" << workbook;
    }
}

TEST_F(MarloTool, ReportNeverReplacesAWorkbook) {
    Save(BatchAt47025(true), "batch.hdb");
    ASSERT_EQ(Run({"report", PathOf("batch.hdb"), PathOf("out.xlsx")}).m_nExitCode, 0);
    const std::string workbook = ReadBytes("out.xlsx");
    WriteBytes("out.bmp", "kept");
    WriteBytes("notes.xlsx", "someone's notes");

    for (const std::string name : {"out", "notes"}) {
        const STRun again = Run({"report", PathOf("batch.hdb"), PathOf(name + ".xlsx")});
        EXPECT_EQ(again.m_nExitCode, 1);
        EXPECT_EQ(again.m_strErr, "marlo-tool: " + PathOf(name + ".xlsx") +
                                      " exists; a workbook is never replaced\n");
    }
    EXPECT_EQ(ReadBytes("out.xlsx"), workbook);
    EXPECT_EQ(ReadBytes("out.bmp"), "kept");  // refused before the bitmap beside it
    EXPECT_EQ(ReadBytes("notes.xlsx"), "someone's notes");
    EXPECT_FALSE(std::filesystem::exists(PathOf("notes.bmp")));
}

namespace {

// The entries of a folder, by their bytes.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

QImage ImageFromBytes(const std::string& bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace

TEST_F(MarloTool, ADashReadsStandardInputAndWritesStandardOutputTheFilesBytes) {
    const std::string cap = kData + "/leeb_batch.cap";
    const std::vector<std::string> import{"import", "--model",          "batch", "--method",
                                          "leeb",   "--time",           std::to_string(kTime),
                                          "--limits", "460",            "600"};
    auto toFile = import;
    toFile.insert(toFile.end(), {cap, PathOf("batch.hdb")});
    ASSERT_EQ(Run(toFile).m_nExitCode, 0);
    auto piped = import;
    piped.insert(piped.end(), {"-", "-"});
    const STRun streamed = Run(piped, "", cap);
    EXPECT_EQ(streamed.m_nExitCode, 0) << streamed.m_strErr;
    EXPECT_EQ(streamed.m_strOut, ReadBytes("batch.hdb"));
    EXPECT_EQ(streamed.m_strErr, "3 accepted, 0 refused\n");

    const std::string batch = PathOf("batch.hdb");
    EXPECT_EQ(Run({"show", "-"}, "", batch).m_strOut, Run({"show", batch}).m_strOut);
    ASSERT_EQ(Run({"csv", batch, PathOf("table.csv")}).m_nExitCode, 0);
    EXPECT_EQ(Run({"csv", "-", "-"}, "", batch).m_strOut, ReadBytes("table.csv"));
    ASSERT_EQ(Run({"chart", batch, PathOf("chart.bmp")}).m_nExitCode, 0);
    EXPECT_EQ(Run({"chart", "-", "-"}, "", batch).m_strOut, ReadBytes("chart.bmp"));

    const STRun report = Run({"report", "-", PathOf("out.xlsx")}, "", batch);
    EXPECT_EQ(report.m_nExitCode, 0) << report.m_strErr;
    EXPECT_FALSE(ReadBack(PathOf("out.xlsx")).empty());
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"report", batch, "-"},
          std::vector<std::string>{"report", batch, PathOf("o.xlsx"), "--settings", "-"}}) {
        const STRun run = Run(refused);
        EXPECT_EQ(run.m_nExitCode, 2) << run.m_strErr;
        EXPECT_TRUE(run.m_strErr.find("usage: marlo-tool report") != std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("o.xlsx")));
}

TEST_F(MarloTool, ChartWritesPngWithTheBitmapsPixelsForANameEndingInPng) {
    const std::string batch = kData + "/worked_example.hdb";
    ASSERT_EQ(Run({"chart", batch, PathOf("chart.bmp"), "--size", "300x200"}).m_nExitCode, 0);
    const QImage bitmap = ImageFromBytes(ReadBytes("chart.bmp"));
    ASSERT_EQ(bitmap.size(), QSize(300, 200));
    for (const std::string name : {"chart.png", "CHART.Png"}) {
        const STRun run = Run({"chart", batch, PathOf(name), "--size", "300x200"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        const std::string png = ReadBytes(name);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n"s);
        EXPECT_EQ(ImageFromBytes(png), bitmap) << name;
    }
    const STRun huge = Run({"chart", batch, PathOf("huge.png"), "--size", "10000x10000"});
    EXPECT_EQ(huge.m_nExitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(PathOf("huge.png")));
    // Only the ending counts.
    ASSERT_EQ(Run({"chart", batch, PathOf("png.bmp.pngx")}).m_nExitCode, 0);
    EXPECT_EQ(ReadBytes("png.bmp.pngx").substr(0, 2), "BM");
}

TEST_F(MarloTool, FileNamesThatAreNotUtf8KeepTheirBytes) {
    const std::string cap = kData + "/leeb_batch.cap";
    const std::string batch = "b\xFF.hdb";
    ASSERT_EQ(Run({"import", "--model", "batch", "--method", "leeb", cap, PathOf(batch)}).m_nExitCode, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"chart", PathOf(batch), PathOf("c\xFFx.bmp")},
          std::vector<std::string>{"chart", PathOf(batch), PathOf("c\xFEx.png")},
          std::vector<std::string>{"csv", PathOf(batch), PathOf("t\xFF.csv")},
          std::vector<std::string>{"report", PathOf(batch), PathOf("r\xFF.xlsx")}}) {
        const STRun run = Run(arguments);
        EXPECT_EQ(run.m_nExitCode, 0) << arguments[2] << run.m_strErr;
    }
    EXPECT_EQ(Entries(m_root), (std::vector<std::string>{"b\xFF.hdb", "c\xFEx.png", "c\xFFx.bmp",
                                                         "r\xFF.bmp", "r\xFF.xlsx", "stderr",
                                                         "stdout", "t\xFF.csv"}));
    const STRun missing = Run({"show", PathOf("m\xFF.hdb")});
    EXPECT_EQ(missing.m_strErr, "Load Failed. " + PathOf("m\xFF.hdb") + ": " + SystemReason(ENOENT) + "\n");
}

TEST_F(MarloTool, ArchiveImportsOnceAndListsWhatTheFiltersFind) {
    ImportBatchAndSettings();
    const std::string archive = PathOf("lab.sqlite");
    const std::vector<std::string> import{"archive", "import", "--db", archive, "--station", "Line 1",
                                          "--operator", "J. Smith", PathOf("batch.hdb")};
    const STRun first = Run(import);
    ASSERT_EQ(first.m_nExitCode, 0) << first.m_strErr;
    EXPECT_EQ(first.m_strOut, "archived 2016-05-04 10:20:30 from " + PathOf("batch.hdb") + "\n");
    ASSERT_EQ(Run(import).m_nExitCode, 0);

    const Json all = Json::parse(Run({"archive", "list", "--db", archive}).m_strOut);
    ASSERT_EQ(all.size(), 1u);  // archived twice, kept once
    EXPECT_EQ(all[0].at("station"), "Line 1");
    EXPECT_EQ(all[0].at("operator"), "J. Smith");
    EXPECT_EQ(all[0].at("items"), 3);
    EXPECT_EQ(all[0].at("average"), 500.0);
    EXPECT_EQ(Json::parse(Run({"archive", "list", "--db", archive, "--name", "P02"}).m_strOut).size(), 1u);
    EXPECT_EQ(Json::parse(Run({"archive", "list", "--db", archive, "--method", "uci"}).m_strOut).size(), 0u);
    EXPECT_EQ(Json::parse(Run({"archive", "list", "--db", archive, "--from", std::to_string(kTime + 1)}).m_strOut)
                  .size(),
              0u);

    EXPECT_EQ(Run({"archive", "import", "--db", archive}).m_nExitCode, 2);
    EXPECT_EQ(Run({"archive", "drop"}).m_nExitCode, 2);
    const STRun unopened = Run({"archive", "list", "--db", PathOf("missing/lab.sqlite")});
    EXPECT_EQ(unopened.m_nExitCode, 1);
    EXPECT_NE(unopened.m_strErr.find(PathOf("missing/lab.sqlite")), std::string::npos) << unopened.m_strErr;

    // The user's own archive is made on first use, with its folder.
    ::setenv("XDG_DATA_HOME", PathOf("fresh/data").c_str(), 1);
    const STRun fresh = Run({"archive", "import", PathOf("batch.hdb")});
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fresh.m_nExitCode, 0) << fresh.m_strErr;
    EXPECT_TRUE(std::filesystem::exists(PathOf("fresh/data/marlo/archive.sqlite")));
}

TEST_F(MarloTool, AnArchivedBatchShowsAndExportsAsItsFileDid) {
    ImportBatchAndSettings();
    const std::string archive = PathOf("lab.sqlite");
    ASSERT_EQ(Run({"archive", "import", "--db", archive, "--station", "Line 1", PathOf("batch.hdb")}).m_nExitCode, 0);
    const std::string key = "2016-05-04 10:20:30";
    const STRun shown = Run({"archive", "show", "--db", archive, "--station", "Line 1", key});
    ASSERT_EQ(shown.m_nExitCode, 0) << shown.m_strErr;
    EXPECT_EQ(shown.m_strOut, Run({"show", PathOf("batch.hdb")}).m_strOut);
    ASSERT_EQ(Run({"archive", "export", "--db", archive, "--station", "Line 1", key, PathOf("out.hdb")}).m_nExitCode, 0);
    EXPECT_EQ(ReadBytes("out.hdb"), ReadBytes("batch.hdb"));
    EXPECT_EQ(Run({"archive", "export", "--db", archive, "--station", "Line 1", key, "-"}).m_strOut,
              ReadBytes("batch.hdb"));

    const STRun otherStation = Run({"archive", "show", "--db", archive, "--station", "Line 2", key});
    EXPECT_EQ(otherStation.m_nExitCode, 1);
    EXPECT_EQ(otherStation.m_strErr, "marlo-tool: the archive holds no batch " + key + " of station Line 2\n");
    const STRun unwritable =
        Run({"archive", "export", "--db", archive, "--station", "Line 1", key, PathOf("missing/out.hdb")});
    EXPECT_EQ(unwritable.m_nExitCode, 1);
    EXPECT_NE(unwritable.m_strErr.find(PathOf("missing/out.hdb")), std::string::npos) << unwritable.m_strErr;
    EXPECT_EQ(Run({"archive", "show", "--db", archive}).m_nExitCode, 2);
    EXPECT_EQ(Run({"archive", "export", "--db", archive, key}).m_nExitCode, 2);
    const STRun password = Run({"archive", "list", "--db", "postgresql://qa:secret@lab-db/archive"});
    EXPECT_EQ(password.m_nExitCode, 1);
    EXPECT_NE(password.m_strErr.find("~/.pgpass"), std::string::npos) << password.m_strErr;
}
