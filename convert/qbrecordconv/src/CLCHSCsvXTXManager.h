#pragma once
// The worker behind one call of the converter: checks the input-screen values, loads a CSV file
// with its definition into the conversion info, validates it, sets the IT items and writes the
// filing data (a whole document, or the report XML alone) into its XML document object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLCHSCsvXDOM.h"

namespace qebo::qbrecordconv {

class CLCHSCsvXTXManager {
 public:
  // Output of the writers larger than this many bytes of UTF-8 is refused (HE80010E).
  static constexpr size_t kMaxOutputBytes = 19u * 1048576u;

  CLCHSCsvXTXManager();
  virtual ~CLCHSCsvXTXManager();

  // Argument checks: -1 when the error list holds an entry afterwards.
  int InitForCheck(const std::u16string& csvPathName, const std::u16string& teishutsuKbn,
                   const std::u16string& nenbun, int32_t loadedNumber, const std::u16string& shikibetsuCD,
                   const std::u16string& kyoutuuID, const std::u16string& bundle, int32_t csvDistKey);
  int InitForCheck2(const std::u16string& csvPathName, const std::u16string& propertyPathName,
                    const std::u16string& teishutsuKbn, const std::u16string& nenbun,
                    const std::u16string& nengetsu, const std::u16string& keisanFrom,
                    const std::u16string& keisanTo, int32_t loadedNumber, const std::u16string& shikibetsuCD,
                    const std::u16string& kyoutuuID, const std::u16string& bundle);
  int InitForCheckXml(const std::u16string& csvPathName, const std::u16string& propertyPathName,
                      const std::u16string& teishutsuKbn, const std::u16string& nenbun,
                      const std::u16string& nengetsu, const std::u16string& keisanFrom,
                      const std::u16string& keisanTo, int32_t loadedNumber,
                      const std::u16string& shikibetsuCD, const std::u16string& kyoutuuID,
                      const std::u16string& bundle, const std::u16string& softNM,
                      const std::u16string& nouzeishaNM);
  int InitForCheckXtx(const std::u16string& softNM, const std::u16string& itData,
                      const std::u16string& nouzeishaNM, const std::u16string& gokeiData,
                      const std::u16string& bundle);
  int InitForCheckXtx2(const std::u16string& propertyPathName, const std::u16string& itData,
                       const std::u16string& nouzeishaNM, const std::u16string& gokeiData,
                       const std::u16string& softNM, const std::u16string& bundle);
  int InitForCheckClear(const std::u16string& reportId);
  static std::u16string GetSumTotal(int32_t n, int32_t csvDistKey);
  void UseConvXmlColumns();

  int InitForXtx(const std::u16string& text1, int32_t key);
  int InitForXtx2(const std::u16string& text1, bool keepResults, int32_t key);
  static int SetITData(int32_t index, const std::u16string& value);
  int LoadCsvWithDefinition(int32_t key);
  int LoadCsvWithDefinitionEx(const std::u16string& propertyPath, int32_t key);
  static std::string GetPropertyFolderPath();
  static int ValidateCsv(int32_t key);
  int MakeXtx();
  int MakeXtx2(const std::u16string& propertyPath, const std::u16string& bundle);
  int MakeXml(const std::u16string& propertyPath, const std::u16string& bundle);
  int GetXtx(std::u16string& out);
  static bool HasErrorMsg();
  static std::u16string GetRecordCount(int32_t key);
  static std::u16string GetErrorMsg();
  static void ReleaseData(bool releaseResults, bool releaseAll, bool releaseKey, int32_t key);
  static int ClearCsvData(const std::u16string& formCode);
  static int FindLoadedKind();
  std::vector<int32_t> GetReportIndexes() const { return reportIndexes; }

 private:
  struct CheckArgs {
    std::u16string csvPathName, propertyPathName, teishutsuKbn, nenbun, nengetsu, keisanFrom, keisanTo,
        shikibetsuCD, kyoutuuID, bundle, softNM, nouzeishaNM;
    int32_t loadedNumber = 0;
  };
  int InitForCheck2Common(bool xml, const CheckArgs& a);
  int InitForConversion(const std::u16string& text1, bool keepResults, int32_t generation, int32_t key,
                        const char* operation);
  void CheckTeishutsuKbn(const std::string& shikibetsuCD, const std::string& teishutsuKbn);
  void CheckGokeiData(const std::string& gokeiData);
  std::string PropertyFolder(const std::u16string& propertyPath) const;
  int CommonEnd(const std::u16string& source, const char* writer);
  std::u16string CatalogTag(int k, const std::string& folder, int32_t bundle);
  std::u16string ContentsTag(int k, const std::string& folder, int32_t bundle);
  std::u16string TotalTableTag(int k);

  int32_t csvDistKey = 0;
  std::u16string csvPathName;
  std::unique_ptr<CLCHSCsvXDOM> xtxDom;
  std::string serialised_;  // the writer's UTF-8 serialisation of xtxDom
  std::u16string teishutsuKbn, nenbun, nengetsu, keisanFrom, keisanTo;
  int32_t loadedNumber = 0;
  std::u16string shikibetsuCD, kyoutuuID, bundle;
  std::vector<int32_t> reportIndexes;
  const int32_t* argumentColumns;
  const char* operation_ = "";
};

}  // namespace qebo::qbrecordconv
