// The argument checks of the other converter operations, the sums of a check, and the log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "CLCConvertInfo.h"
#include "CLCHSCsvXTXManager.h"
#include "CLCValidResult.h"
#include "Log.h"

namespace fs = std::filesystem;
using namespace qebo::qbrecordconv;

namespace {

std::string Errors() { return CLCValidResult::GetInstance().GetErrorList(); }

TEST(ArgumentChecks, FirstGenerationCheck) {
  CLCHSCsvXTXManager m;
  EXPECT_EQ(m.InitForCheck(u"", u"", u"", 0, u"", u"", u"", 1), -1);
  EXPECT_EQ(Errors(),
            "9999-0000001-HE70001E,9999-0000003-HE70001E,9999-0000004-HE70001E,9999-0000006-HE70001E,"
            "9999-0000008-HE70001E");
  EXPECT_EQ(m.InitForCheck(u"x.csv", u"2", u"00", 0, u"309 ", u"12345678901", u"3", 1), -1);
  EXPECT_EQ(Errors(),
            "9999-0000001-HE70013E,9999-0000003-HE70009E,9999-0000004-HE70009E,9999-0000006-HE70008E,"
            "9999-0000007-HE70008E,9999-0000008-HE70009E");
  EXPECT_EQ(m.InitForCheck(u"x.csv", u"0", u"5", 0, u"3a9", u"", u"1", 1), -1);
  EXPECT_EQ(Errors(), "9999-0000001-HE70013E,9999-0000004-HE70008E,9999-0000006-HE70004E");
}

TEST(ArgumentChecks, ConversionsAndClear) {
  CLCConvertInfo::Release();
  CLCHSCsvXTXManager m;
  EXPECT_EQ(m.InitForCheckXtx(u"", u"", u"", u"", u""), -1);
  EXPECT_EQ(Errors(),
            "9999-0000001-HE70001E,9999-0000002-HE70001E,9999-0000003-HE70001E,9999-0000005-HE70001E,"
            "9999-0000006-HE70001E");
  EXPECT_EQ(m.InitForCheckXtx(u"soft", u"<IT/>", u"name", u"<T/>", u"1"), 1);
  EXPECT_EQ(m.InitForCheckXtx2(u"", u"<IT/>", u"name", u"", u"soft", u"3"), -1);
  EXPECT_EQ(Errors(), "9999-0000001-HE70001E,9999-0000007-HE70009E");
  EXPECT_EQ(m.InitForCheckXtx2(u"MyProperty", u"<IT/>", u"name", u"", u"soft", u"1"), 1);
  EXPECT_EQ(m.InitForCheckClear(u""), -1);
  EXPECT_EQ(Errors(), "9999-0000001-HE70001E");
}

TEST(ArgumentChecks, SumTotalsOfAKeyWithoutSums) {
  CLCConvertInfo::Release();
  EXPECT_EQ(CLCHSCsvXTXManager::GetSumTotal(1, 5), u"0");
  EXPECT_EQ(CLCConvertInfo::GetInstance().GetCount(), 1);
  CLCConvertInfo::GetInstance().GetFile(5)->SetSum(2, 350.5);
  EXPECT_EQ(CLCHSCsvXTXManager::GetSumTotal(2, 5), u"350.5");
  CLCConvertInfo::Release();
}

TEST(ArgumentChecks, DefaultPropertyFolderBesideTheLibrary) {
  const std::string folder = CLCHSCsvXTXManager::GetPropertyFolderPath();
  const std::string tail = "/CSVConv/hoteishiryo";
  ASSERT_GT(folder.size(), tail.size());
  EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
}

TEST(Log, EntriesInTheCodePageWithCrLfForTheUserOnly) {
  const fs::path dir = fs::temp_directory_path() / ("qbrc-log-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetLogOutput(true, dir.string());
  OutputLog("/src/CLCHSCsvFile.cpp", 42, "CLCHSCsvFile::ReadFile", "想定外エラーが発生しました。");
  OutputValidMessage(1, 3, 5, "v");
  OutputExternalCheckOut();
  SetLogOutput(false);
  OutputLog("/src/x.cpp", 1, "not written");
  ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(dir)->path();
  std::string date = FormatLocalDate();
  date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
  EXPECT_EQ(file.filename(), "_PFJ_CLCHSCsvXTX_" + date + ".log");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t stamp = text.find(' ');
  ASSERT_NE(stamp, std::string::npos);
  EXPECT_EQ(text.substr(0, 2), "--");
  text.erase(2, stamp + 9 - 2 + 1);  // the time stamp "yyyy-mm-dd hh:mm:ss "
  EXPECT_EQ(text, "--CLCHSCsvFile::ReadFile--\r\n" + qebo::wideToAcp(u"想定外エラーが発生しました。") +
                      "\r\n[File:CLCHSCsvFile.cpp Line:42]\r\n\r\nValid Message[HE70001E]" +
                      qebo::wideToAcp(u"　値が入力されていません。") +
                      "\r\nrecord=0003 column=00005 value=v\r\n\r\n" +
                      qebo::wideToAcp(u"外部条件チェックアウトです。") + "\r\n");
  fs::remove_all(dir);
}

}  // namespace
