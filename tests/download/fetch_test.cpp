// Fetching feeds with libcurl from the test's own servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include "download/feed_fetch.h"
#include "download/parallel_batch.h"
#include "download/url_text.h"
#include "feed_server.h"
#include "test_support.h"
#include "util/cp1251.h"

namespace vorlin {
namespace {

using namespace std::chrono_literals;

// Short limits, so that failing servers fail within a fraction of a second.
FetchLimits TestLimits() {
  FetchLimits limits;
  limits.connectTimeout = 2000ms;
  limits.lowSpeedTime = 300ms;
  limits.totalTimeout = 5000ms;
  limits.maxBytes = 1 << 20;
  return limits;
}

TEST(FeedNames, StemDropsAnySchemeAndStopsAtTheFirstSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://news.example/rss/all.xml", "news.example"},
      {"HTTPS://Host.example/x", "Host.example"},
      {"ftp://h:21/f", "h:21"},
      {"svn+ssh.x-1://h/x", "h"},
      {"http://http://h/x", "h"},
      {"http://no-path.example", ""},
      {"file:///etc/passwd", ""},
      {"news.example/rss", "news.example"},
  };
  for (const auto& [url, stem] : cases) EXPECT_EQ(FeedFileStem(url), stem) << url;
}

TEST(FeedNames, StemsTooLongForTheFileSystemAreCutAndKeptApart) {
  EXPECT_EQ(FeedFileBase("http://host.example/x"), "host.example");
  const std::string longUser = "http://" + std::string(300, 'u') + "@h/x";
  const std::string base = FeedFileBase(longUser);
  EXPECT_LE(base.size() + std::string("_4294967295.tmp").size(), 255u);
  EXPECT_EQ(base.substr(0, 200), std::string(200, 'u'));
  EXPECT_NE(base, FeedFileBase("http://" + std::string(300, 'u') + "@g/x"));
  // Cyrillic letters take two bytes each in a UTF-8 file name.
  const std::string cyrillic = FeedFileBase("http://" + W(std::string(150, ' ') + "я") + "/");
  EXPECT_LE(Cp1251ToUtf8(cyrillic).size() + 15, 255u);
}

TEST(UrlText, TypedUrlsKeepEveryCharacterAndRequestsAreAscii) {
  EXPECT_EQ(UrlCellFromTyped("http://h/лента?q=münchen&e=日本"),
            W("http://h/лента?q=m") + "%C3%BCnchen&e=%E6%97%A5%E6%9C%AC");
  EXPECT_EQ(UrlCellFromTyped("http://h/a?b\xff"), "http://h/a?b%FF");
  const std::pair<std::string, std::string> requests[] = {
      {W("http://h/лента.xml"), "http://h/%D0%BB%D0%B5%D0%BD%D1%82%D0%B0.xml"},
      {"http://h/m%C3%BCnchen x", "http://h/m%C3%BCnchen%20x"},
      {W("http://пример.рф/лента"), "http://xn--e1afmkfd.xn--p1ai/%D0%BB%D0%B5%D0%BD%D1%82%D0%B0"},
      {W("HTTPS://user:пароль@Пример.рф:8080?q"),
       "HTTPS://user:%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C@xn--e1afmkfd.xn--p1ai:8080?q"},
      {W("пример.рф/x"), "xn--e1afmkfd.xn--p1ai/x"},
      {"http://[::1]:80/a", "http://[::1]:80/a"},
      {UrlCellFromTyped("http://日本.jp/日本"), "http://xn--wgv71a.jp/%E6%97%A5%E6%9C%AC"},
  };
  for (const auto& [cell, wire] : requests) {
    std::string out;
    std::string error;
    EXPECT_TRUE(RequestUrl(cell, out, error)) << error;
    EXPECT_EQ(out, wire);
  }
  std::string out;
  std::string error;
  EXPECT_FALSE(RequestUrl("http://a" + UrlCellFromTyped("\u2024") + "b/", out, error));
  EXPECT_NE(error.find("a․b"), std::string::npos) << error;
  EXPECT_EQ(UrlHost(W("http://u@Пример.РФ:81/x")), W("ПРИМЕР.РФ"));
}

class Fetch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Up()) << "the feed server did not start";
    folder_ = dir_.Folder() + "down";
    std::filesystem::create_directory(dir_.path() / "down");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "down")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Body(const std::string& name) const {
    return test::ReadBytes(dir_.path() / "down" / name);
  }

  test::FeedServer server_{std::string(VORLIN_SOURCE_DIR) + "/tests/download"};
  test::TempDir dir_;
  std::string folder_;
  test::RecordingProgress progress_;
  FeedFetcher fetcher_{TestLimits()};
};

TEST_F(Fetch, NewFilesAreNumberedAfterLeftoversAndNeverOverwrite) {
  test::WriteBytes(dir_.path() / "down" / "127.0.0.1:0_1.tmp", "");  // not our port: unused
  const std::string stem = "127.0.0.1:" + std::to_string(server_.port());
  test::WriteBytes(dir_.path() / "down" / (stem + "_1.tmp"), "left over");
  ASSERT_TRUE(fetcher_.DownloadFeedToFolder(server_.Url("/feed/a"), folder_, progress_));
  ASSERT_TRUE(fetcher_.DownloadFeedToFolder(server_.Url("/feed/b"), folder_ + "/", progress_));
  EXPECT_EQ(Files(), (std::vector<std::string>{"127.0.0.1:0_1.tmp", stem + "_1.tmp",
                                               stem + "_2.xml", stem + "_3.xml"}));
  EXPECT_NE(Body(stem + "_2.xml").find("<title>a</title>"), std::string::npos);
  EXPECT_NE(Body(stem + "_3.xml").find("<title>b</title>"), std::string::npos);
  EXPECT_EQ(Body(stem + "_1.tmp"), "left over");
  EXPECT_EQ(fetcher_.LastFile(), folder_ + "/" + stem + "_3.xml");
}

TEST_F(Fetch, GoodBodiesAreStoredWholeAndDecodedAndUrlsGoOutAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {server_.Url("/redirect/9"), "<title>redirected</title>"},
      {server_.Url("/gzip"), "<title>gzipped</title>"},
      {server_.Url("/chunked"), "<title>chunked</title>"},
      {server_.FtpUrl("/feed_server.py"),
       test::ReadBytes(std::string(VORLIN_SOURCE_DIR) + "/tests/download/feed_server.py")},
      // The server answers /path/ with the path it was asked for.
      {W(server_.Url("/path/лента.xml")), "/path/%D0%BB%D0%B5%D0%BD%D1%82%D0%B0.xml"},
      {UrlCellFromTyped(server_.Url("/path/münchen.xml")), "/path/m%C3%BCnchen.xml"},
      {"http://" + std::string(300, 'u') + "@" + server_.Url("/path/x").substr(7), "/path/x"},
  };
  for (const auto& [url, expected] : cases) {
    ASSERT_TRUE(fetcher_.DownloadFeedToFolder(url, folder_, progress_))
        << url << ": " << fetcher_.LastError();
    const std::string body = test::ReadBytes(Utf8ToCp1251(fetcher_.LastFile()));
    EXPECT_NE(body.find(expected), std::string::npos) << url;
  }
  EXPECT_EQ(
      test::ReadBytes(folder_ + "/127.0.0.1:" + std::to_string(server_.port()) + "_3.xml").size(),
      5000u);
}

TEST_F(Fetch, FailuresLeaveNoFileBehind) {
  const std::string dictUrl = "dict://127.0.0.1:" + std::to_string(server_.port()) + "/d";
  const std::string cases[] = {
      server_.Url("/status/404"),     server_.Url("/status/500"),   server_.Url("/redirect/10"),
      server_.Url("/loop"),           server_.Url("/stall"),        server_.Url("/silent"),
      server_.Url("/trickle"),        W("http://-пример.рф/"),      server_.Url("/endless"),
      server_.Url("/empty"),          "file:///etc/passwd",         dictUrl,
      server_.FtpUrl("/missing.xml"), "http://127.0.0.1:1/refused",
  };
  for (const std::string& url : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetcher_.DownloadFeedToFolder(url, folder_, progress_)) << url;
    EXPECT_FALSE(fetcher_.LastError().empty()) << url;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << url;
    EXPECT_EQ(Files(), std::vector<std::string>{}) << url;
  }
}

TEST_F(Fetch, StatusTextsAndRequestHeaders) {
  const std::string url = server_.Url("/headers");
  const std::string file = folder_ + "/h.xml";
  const int64_t bytes = fetcher_.FetchUrlToFile(url, file, progress_);
  const std::string body = test::ReadBytes(file);
  EXPECT_EQ(bytes, static_cast<int64_t>(body.size()));
  for (const char* header : {"User-Agent: Rss Download", "Pragma: no-cache",
                             "Cache-Control: no-cache", "Accept-Encoding: "}) {
    EXPECT_NE(body.find(header), std::string::npos) << header;
  }
  EXPECT_EQ(progress_.texts.front(), "Start Download ");
  EXPECT_EQ(progress_.texts.back(),
            "Download " + std::to_string(bytes) + " byte, file from " + url + "  to " + file);

  progress_.texts.clear();
  const std::string bad = server_.Url("/status/404");
  EXPECT_EQ(fetcher_.FetchUrlToFile(bad, folder_ + "/e.xml", progress_), 0);
  EXPECT_EQ(progress_.texts.back(), "Internet Open URL Error! Неправильный URL! " + bad);
}

TEST_F(Fetch, ValidatorsOfAStoredFeedTurnTheNextDownloadIntoNotModified) {
  FetchRequest request;
  request.url = server_.Url("/etag/a");
  request.folder = folder_;
  FetchResult first = fetcher_.Run(request, progress_);
  ASSERT_EQ(first.status, FetchStatus::kStored) << first.reason;
  EXPECT_EQ(first.validators, (Validators{"\"v-a\"", "Mon, 07 Dec 2026 00:00:00 GMT"}));
  request.validators = first.validators;
  EXPECT_EQ(fetcher_.Run(request, progress_).status, FetchStatus::kNotModified);
  request.validators.etag = "\"v-old\"";
  EXPECT_EQ(fetcher_.Run(request, progress_).status, FetchStatus::kStored);
  EXPECT_EQ(Files().size(), 2u);
  // A 304 that nothing asked for is no answer.
  request.url = server_.Url("/status/304");
  request.validators = {};
  EXPECT_EQ(fetcher_.Run(request, progress_).status, FetchStatus::kFailed);
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(Fetch, FolderErrorsEndTheBatch) {
  for (const auto& [folder, named] : {std::pair<std::string, const char*>{"", "Download folder"},
                                      {folder_ + "/no/such", "no/such"}}) {
    EXPECT_NE(test::ErrorText([&] {
                fetcher_.DownloadFeedToFolder(server_.Url("/feed/a"), folder, progress_);
              }).find(named),
              std::string::npos);
  }
}

// The parallel batch against results made up in the order a real pool may give them.
TEST(ParallelBatchOrder, RowsGoOutPerHostAndAreRecordedInListOrder) {
  DownloadGrid grid;
  grid.rows = {DownloadRow{}};
  for (const char* url : {"http://a/1", "http://a/2", "http://A/3", "http://b/4", "http://c/5"}) {
    grid.rows.push_back({url, "old"});
  }
  bool stop = false;
  DownloadBatch batch(
      DownloadBatch::Kind::kManual, grid, [] { return std::time_t{0}; }, &stop);
  ValidatorMap validators{{"http://a/2", {"\"e\"", ""}}};
  ParallelBatch run(batch, "f", &validators, 4);
  std::vector<FetchRequest> started = run.Ready();
  std::vector<int> rows;
  for (const FetchRequest& r : started) rows.push_back(r.id);
  // Host "a" has its two; row 3 waits while rows 4 and 5 go ahead.
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(started[1].validators.etag, "\"e\"");
  EXPECT_EQ(started[0].folder, "f");

  auto result = [](int row, FetchStatus status) {
    FetchResult r = FetchResult::Of(row, status);
    r.validators.etag = "\"n\"";
    return r;
  };
  run.Finished(result(4, FetchStatus::kStored));
  run.Finished(result(2, FetchStatus::kNotModified));
  EXPECT_TRUE(run.TakeReports().empty());  // row 1 is still running
  EXPECT_EQ(run.Ready().front().id, 3);
  run.Finished(result(1, FetchStatus::kFailed));
  std::vector<BatchReport> reports = run.TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].row, 1);
  EXPECT_EQ(reports[1].line.find(W(" Файл не изменился (not modified) http://a/2")), 0u);
  EXPECT_EQ(grid.rows[1][kColStamp], "");     // a manual batch's failure
  EXPECT_EQ(grid.rows[4][kColStamp], "old");  // stored, but behind row 3

  stop = true;  // Stop: the rest are aborted and keep their stamps
  run.Finished(result(3, FetchStatus::kAborted));
  run.Finished(result(5, FetchStatus::kStored));
  reports = run.TakeReports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].line.find(W(" Загрузка прервана (Download aborted) http://A/3")), 0u);
  EXPECT_EQ(grid.rows[3][kColStamp], "old");
  EXPECT_NE(grid.rows[4][kColStamp], "old");
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(validators["http://b/4"].etag, "\"n\"");
  EXPECT_EQ(validators["http://a/2"].etag, "\"e\"");
}

TEST(ParallelBatchOrder, AFileErrorEndsTheBatchAfterTheRowsBeforeIt) {
  DownloadGrid grid;
  grid.rows = {DownloadRow{}, {"http://a/1", "old"}, {"http://b/2", "old"}, {"http://c/3", "old"}};
  DownloadBatch batch(
      DownloadBatch::Kind::kManual, grid, [] { return std::time_t{0}; }, nullptr);
  ParallelBatch run(batch, "f", nullptr, 2);
  ASSERT_EQ(run.Ready().size(), 2u);
  run.Finished(FetchResult::Of(2, FetchStatus::kFileError, "Cannot create file f/b_1.tmp"));
  EXPECT_TRUE(run.Ready().empty());
  run.Finished(FetchResult::Of(1, FetchStatus::kStored));
  EXPECT_EQ(run.TakeReports().size(), 1u);
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(run.Error(), "Cannot create file f/b_1.tmp");
  EXPECT_EQ(grid.rows[2][kColStamp], "old");
  EXPECT_EQ(grid.rows[3][kColStamp], "old");
}

}  // namespace
}  // namespace vorlin
