// Streams and lock bytes over a global memory block. Clones of a stream share the block (and its
// logical size) and keep their own position; the block is freed with the last of them when the
// creator asked for it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include <objidl.h>
#include <com/refcounted.h>
#include <winapi/memoryapi.h>

namespace {

// The shared block.
class Block {
 public:
  Block(HGLOBAL h, bool deleteOnRelease, ULONGLONG size) : h_(h), delete_(deleteOnRelease), size_(size) {}
  void addRef() { ++refs_; }
  void release() {
    if (--refs_ == 0) delete this;
  }
  HGLOBAL handle() const { return h_; }
  ULONGLONG size() {
    std::lock_guard<std::mutex> g(lock_);
    return size_;
  }
  HRESULT setSize(ULONGLONG n) {
    std::lock_guard<std::mutex> g(lock_);
    return setSizeLocked(n);
  }
  HRESULT readAt(ULONGLONG off, void* pv, ULONG cb, ULONG* got) {
    std::lock_guard<std::mutex> g(lock_);
    ULONG n = off >= size_ ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size_ - off));
    if (n) {
      auto* p = static_cast<unsigned char*>(GlobalLock(h_));
      if (!p) return E_OUTOFMEMORY;
      std::memcpy(pv, p + off, n);
      GlobalUnlock(h_);
    }
    if (got) *got = n;
    return S_OK;
  }
  HRESULT writeAt(ULONGLONG off, const void* pv, ULONG cb, ULONG* put) {
    std::lock_guard<std::mutex> g(lock_);
    if (put) *put = 0;
    if (!cb) return S_OK;
    if (off + cb > size_) {
      HRESULT hr = setSizeLocked(off + cb);
      if (FAILED(hr)) return hr;
    }
    auto* p = static_cast<unsigned char*>(GlobalLock(h_));
    if (!p) return STG_E_MEDIUMFULL;
    std::memcpy(p + off, pv, cb);
    GlobalUnlock(h_);
    if (put) *put = cb;
    return S_OK;
  }

 private:
  ~Block() {
    if (delete_) GlobalFree(h_);
  }
  HRESULT setSizeLocked(ULONGLONG n) {
    if (n > 0x7FFFFFFFull) return STG_E_MEDIUMFULL;
    if (n > GlobalSize(h_)) {
      HGLOBAL grown = GlobalReAlloc(h_, static_cast<SIZE_T>(n), GMEM_MOVEABLE);
      if (!grown) return E_OUTOFMEMORY;
      h_ = grown;
    }
    if (n > size_) {
      auto* p = static_cast<unsigned char*>(GlobalLock(h_));
      if (p) {
        std::memset(p + size_, 0, static_cast<size_t>(n - size_));
        GlobalUnlock(h_);
      }
    }
    size_ = n;
    return S_OK;
  }
  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  HGLOBAL h_;
  bool delete_;
  ULONGLONG size_;
};

// Lets GetHGlobalFrom... recognise our objects.
struct IQeboHGlobalAccess : IUnknown {
  virtual Block* block() = 0;
};
QEBO_DEFINE_IID(IQeboHGlobalAccess, "2F3A8E51-6C0D-4B7A-9E15-8D4C2B1A7F60");

void fillStat(STATSTG* st, DWORD type, ULONGLONG size) {
  std::memset(st, 0, sizeof *st);
  st->type = type;
  st->cbSize.QuadPart = size;
  st->grfMode = STGM_READWRITE;
}

template <class Itf>
class HGlobalObject : public qebo::com::RefCounted<HGlobalObject<Itf>, Itf, IQeboHGlobalAccess> {
 public:
  explicit HGlobalObject(Block* b) : block_(b) {}
  // A stream also answers for the interface it extends.
  void* QueryMore(REFIID riid) {
    return std::is_base_of_v<ISequentialStream, Itf> && riid == IID_ISequentialStream
               ? static_cast<Itf*>(this)
               : nullptr;
  }
  Block* block() override { return block_; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

 protected:
  virtual ~HGlobalObject() { block_->release(); }
  Block* block_;
};

class HGlobalStream final : public HGlobalObject<IStream> {
 public:
  using HGlobalObject::HGlobalObject;
  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG got = 0;
    HRESULT hr = block_->readAt(pos_, pv, cb, &got);
    pos_ += got;
    if (pcbRead) *pcbRead = got;
    return hr;
  }
  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG put = 0;
    HRESULT hr = block_->writeAt(pos_, pv, cb, &put);
    pos_ += put;
    if (pcbWritten) *pcbWritten = put;
    return hr;
  }
  STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET:
        base = 0;
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(pos_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(block_->size());
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<ULONGLONG>(target);
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
  }
  STDMETHODIMP SetSize(ULARGE_INTEGER n) override { return block_->setSize(n.QuadPart); }
  STDMETHODIMP CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                      ULARGE_INTEGER* pcbWritten) override {
    if (!to) return STG_E_INVALIDPOINTER;
    ULONGLONG left = cb.QuadPart, read = 0, written = 0;
    unsigned char buf[8192];
    HRESULT hr = S_OK;
    while (left) {
      ULONG chunk = static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof buf)), got = 0, put = 0;
      hr = Read(buf, chunk, &got);
      if (FAILED(hr) || !got) break;
      read += got;
      hr = to->Write(buf, got, &put);
      written += put;
      if (FAILED(hr)) break;
      left -= got;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return hr;
  }
  STDMETHODIMP Commit(DWORD) override { return S_OK; }
  STDMETHODIMP Revert() override { return S_OK; }
  STDMETHODIMP Stat(STATSTG* st, DWORD) override {
    if (!st) return STG_E_INVALIDPOINTER;
    fillStat(st, STGTY_STREAM, block_->size());
    return S_OK;
  }
  STDMETHODIMP Clone(IStream** pp) override {
    if (!pp) return STG_E_INVALIDPOINTER;
    block_->addRef();
    auto* c = new (std::nothrow) HGlobalStream(block_);
    if (!c) {
      block_->release();
      return E_OUTOFMEMORY;
    }
    c->pos_ = pos_;
    *pp = c;
    return S_OK;
  }

 private:
  ULONGLONG pos_ = 0;
};

class HGlobalLockBytes final : public HGlobalObject<ILockBytes> {
 public:
  using HGlobalObject::HGlobalObject;
  STDMETHODIMP ReadAt(ULARGE_INTEGER off, void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return block_->readAt(off.QuadPart, pv, cb, pcbRead);
  }
  STDMETHODIMP WriteAt(ULARGE_INTEGER off, const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return block_->writeAt(off.QuadPart, pv, cb, pcbWritten);
  }
  STDMETHODIMP Flush() override { return S_OK; }
  STDMETHODIMP SetSize(ULARGE_INTEGER n) override { return block_->setSize(n.QuadPart); }
  STDMETHODIMP Stat(STATSTG* st, DWORD) override {
    if (!st) return STG_E_INVALIDPOINTER;
    fillStat(st, STGTY_LOCKBYTES, block_->size());
    return S_OK;
  }
};

// A block for the object: the caller's, or a new empty one.
Block* makeBlock(HGLOBAL h, BOOL deleteOnRelease) {
  ULONGLONG size = 0;
  if (h) {
    size = GlobalSize(h);
  } else {
    h = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!h) return nullptr;
  }
  return new (std::nothrow) Block(h, deleteOnRelease != FALSE, size);
}

HRESULT blockOf(IUnknown* obj, HGLOBAL* out) {
  if (!obj || !out) return E_INVALIDARG;
  *out = nullptr;
  IQeboHGlobalAccess* access = nullptr;
  if (FAILED(obj->QueryInterface(IID_IQeboHGlobalAccess, reinterpret_cast<void**>(&access))))
    return E_INVALIDARG;
  *out = access->block()->handle();
  access->Release();
  return S_OK;
}

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  Block* b = makeBlock(hGlobal, fDeleteOnRelease);
  if (!b) return E_OUTOFMEMORY;
  auto* s = new (std::nothrow) HGlobalStream(b);
  if (!s) {
    b->release();
    return E_OUTOFMEMORY;
  }
  *ppstm = s;
  return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) { return blockOf(pstm, phglobal); }

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
  if (!pplkbyt) return E_INVALIDARG;
  *pplkbyt = nullptr;
  Block* b = makeBlock(hGlobal, fDeleteOnRelease);
  if (!b) return E_OUTOFMEMORY;
  auto* l = new (std::nothrow) HGlobalLockBytes(b);
  if (!l) {
    b->release();
    return E_OUTOFMEMORY;
  }
  *pplkbyt = l;
  return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) { return blockOf(plkbyt, phglobal); }
