// The storage status of a receipt notice: the notice link of the current screen followed with a
// blocking download, and "storage in progress" told apart from any other answer.
#include <com/text.h>
#include <winapi/winnls.h>
#include <xercesc/dom/DOM.hpp>
#include <xmlkit/text.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "ByteArray.h"
#include "CLCCommunication.h"
#include "CLCXercesUtility.h"
#include "LoginRecord.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCCommunication";

// The answer of the last check, shared by every session of the process for a second.
struct MailDetailCache {
  std::mutex lock;
  std::chrono::steady_clock::time_point at{};
  bool valid = false;
  LONG status = 0;
  std::u16string xml;
};

MailDetailCache& Cache() {
  static MailDetailCache cache;
  return cache;
}

LONG IsMailStoreDelay(const std::u16string& text) {
  std::u16string root;
  if (xercesc::DOMDocument* doc = CLCXercesUtility::LoadXML(text)) {
    DocumentGuard guard{doc};
    if (const xercesc::DOMElement* element = doc->getDocumentElement())
      root = xml::text(element->getNodeName());
    else
      OutputErrorLog(kSource, __LINE__, "CLCCommunication::IsMailStoreDelay", "DOMElement取得失敗");
  } else {
    OutputErrorLog(kSource, __LINE__, "CLCCommunication::IsMailStoreDelay", "XMLのパースに失敗");
  }
  return root == u"XU00S190" && wideToAcp(text).find(wideToAcp(u"格納処理中")) != std::string::npos ? 1 : 0;
}

}  // namespace

STDMETHODIMP CLCCommunication::GetMailDetailStatus(BSTR* pbsXML, LONG* pStatus) {
  constexpr char op[] = "CLCCommunication::GetMailDetailStatus";
  if (!pbsXML || !pStatus) return E_POINTER;
  MailDetailCache& cache = Cache();
  {
    std::lock_guard guard(cache.lock);
    if (cache.valid && std::chrono::steady_clock::now() - cache.at < std::chrono::milliseconds(1000)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      *pbsXML = com::MakeBstr(cache.xml);
      *pStatus = cache.status;
      return S_OK;
    }
  }
  if (!m_pResponse) return Fail(op, __LINE__, "カレント画面のレスポンス情報取得に失敗。", E_FAIL);
  const std::u16string screen = ReadField(m_pResponse, u"raw画面ＩＤ");
  if (screen != u"SU00S050" && screen != u"SU00S080" && screen != u"SU00S420" && screen != u"SU00S450")
    return Fail(op, __LINE__, "実行可能な画面ではないため処理を中断。", E_ABORT);
  struct Notice {
    std::u16string url, number, procedure;
  };
  Notice notices[2] = {
      {ReadField(m_pResponse, u"リンク_受信通知"), ReadField(m_pResponse, u"受付番号"),
       ReadField(m_pResponse, u"手続ＩＤ")},
      {ReadField(m_pResponse, u"リンク_添付書類（イメージ）"),
       ReadField(m_pResponse, u"受付番号（添付書類（イメージ））"),
       ReadField(m_pResponse, u"手続ＩＤ（添付書類（イメージ））")},
  };
  const int count = screen == u"SU00S450" ? 2 : 1;
  for (int i = 0; i < count; ++i)
    if (notices[i].url.empty() || notices[i].number.empty() || notices[i].procedure.empty())
      return Fail(op, __LINE__, "実行可能な画面ではないため処理を中断。", E_ABORT);
  LONG status = 0;
  std::u16string xml;
  for (int i = 0; i < count && status == 0; ++i) {
    const std::u16string url =
        notices[i].url + u"?oStUkeNum=" + notices[i].number + u"&oStTtdkId=" + notices[i].procedure;
    if (FAILED(DownloadData(CComBSTR(url.c_str()), nullptr))) {
      Fail(op, __LINE__, "遷移先画面の取得に失敗", E_FAIL);
      ClearDownloadData();
      // A failed check is no answer: nothing is kept for the next caller.
      *pbsXML = com::MakeBstr(u"");
      *pStatus = 0;
      return S_OK;
    }
    CComVariant data;
    GetDownloadData(&data);
    ClearDownloadData();
    auto text = tryUtf8ToWide(BytesOf(data).substr(0, BytesOf(data).find('\0')));
    if (!text) return Fail(op, __LINE__, "ConvertVARIANTtoBSTR失敗(-1)\n", E_FAIL);
    status = IsMailStoreDelay(*text);
    xml = status == 1 ? *text : std::u16string();
  }
  {
    std::lock_guard guard(cache.lock);
    cache.at = std::chrono::steady_clock::now();
    cache.valid = true;
    cache.status = status;
    cache.xml = xml;
  }
  *pbsXML = com::MakeBstr(xml);
  *pStatus = status;
  return S_OK;
}

}  // namespace qebo::qbwire
