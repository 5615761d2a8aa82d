#pragma once
// A file name as given (a path, a "File:///" URL or a URL of another scheme) and the local
// file that stands for it. Other schemes go through the current thread's URL handler, which
// makes a local copy; until the download layer is in place no handler is registered and such
// names raise message 16654.
#include <memory>
#include <string>
#include <string_view>

namespace qebo::pvcommon {

class kroUrlHandler {
 public:
  virtual ~kroUrlHandler() = default;
  // A local copy of the URL; its path.
  virtual std::u16string MakeLocalCopy(std::u16string_view url) = 0;
  virtual void StoreBack(std::u16string_view localPath, std::u16string_view url) = 0;
};

// One handler per thread; setting replaces (and deletes) the previous one.
void kroSetUrlHandler(std::unique_ptr<kroUrlHandler> handler);
kroUrlHandler* kroUrlHandlerForCurrentThread();

class kroFileUrl {
 public:
  kroFileUrl() = default;
  explicit kroFileUrl(std::u16string_view name) { FromUrl(name); }
  ~kroFileUrl();
  kroFileUrl(const kroFileUrl&) = delete;
  kroFileUrl& operator=(const kroFileUrl&) = delete;

  void FromUrl(std::u16string_view name);
  void StoreBack();

  const std::u16string& Url() const { return url_; }
  const std::u16string& LocalPath() const { return local_; }
  bool Downloaded() const { return downloaded_; }

 private:
  void DropCopy();
  std::u16string url_;
  std::u16string local_;
  bool downloaded_ = false;
};

// "_" and four numbers in the base-32 style (thread, date code, milliseconds of the day,
// counter), then ".tmp" (or the extension given), in `folder` or the temporary folder.
std::u16string kroMakeTempName(std::u16string_view folder, std::u16string_view extension = {});
// A temporary name as above whose file is created here (exclusively, owner-only), so that no
// other process can claim or plant it first; message 16585 when no name can be claimed.
std::u16string kroCreateTempFile(std::u16string_view folder, std::u16string_view extension = {});

}  // namespace qebo::pvcommon
