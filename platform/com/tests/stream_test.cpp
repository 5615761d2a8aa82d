// Streams and lock bytes over global memory.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstring>

#include <winapi/memoryapi.h>

namespace {

ULARGE_INTEGER u64(ULONGLONG v) {
  ULARGE_INTEGER u;
  u.QuadPart = v;
  return u;
}
LARGE_INTEGER i64(LONGLONG v) {
  LARGE_INTEGER i;
  i.QuadPart = v;
  return i;
}

TEST(Stream, WriteSeekReadAndClone) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  ULONG n = 0;
  ASSERT_EQ(s->Write("hello world", 11, &n), S_OK);
  EXPECT_EQ(n, 11u);
  ULARGE_INTEGER pos;
  ASSERT_EQ(s->Seek(i64(-5), STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 6u);
  char buf[16] = {};
  ASSERT_EQ(s->Read(buf, sizeof buf, &n), S_OK);  // a short read is no error
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(s->Seek(i64(-1), STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);

  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(st.cbSize.QuadPart, 11u);

  // A clone shares the bytes and has its own position.
  IStream* c = nullptr;
  ASSERT_EQ(s->Clone(&c), S_OK);
  s->Seek(i64(0), STREAM_SEEK_SET, nullptr);
  s->Write("J", 1, nullptr);
  c->Seek(i64(0), STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(c->Read(buf, 5, &n), S_OK);
  EXPECT_EQ(std::string(buf, 5), "Jello");

  // Writing past the end grows the stream with zeros in the gap.
  s->Seek(i64(20), STREAM_SEEK_SET, nullptr);
  s->Write("!", 1, nullptr);
  s->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 21u);
  HGLOBAL h;
  ASSERT_EQ(GetHGlobalFromStream(s, &h), S_OK);
  const char* p = static_cast<const char*>(GlobalLock(h));
  EXPECT_EQ(p[15], '\0');
  EXPECT_EQ(p[20], '!');
  GlobalUnlock(h);
  c->Release();
  s->Release();
}

TEST(Stream, OverACallersBlock) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  IStream* s;
  ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);
  char buf[4];
  ULONG n;
  ASSERT_EQ(s->Read(buf, 4, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "abcd");
  ASSERT_EQ(s->SetSize(u64(2)), S_OK);
  STATSTG st;
  s->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 2u);
  HGLOBAL got;
  GetHGlobalFromStream(s, &got);
  s->Release();
  // Not deleted on release: the caller still owns it.
  EXPECT_NE(GlobalLock(got), nullptr);
  GlobalUnlock(got);
  GlobalFree(got);

  ISequentialStream* seq;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&seq)), S_OK);
  seq->Release();
  s->Release();
}

TEST(LockBytes, ReadAtWriteAtSetSizeStat) {
  ILockBytes* lb = nullptr;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &lb), S_OK);
  ULONG n;
  ASSERT_EQ(lb->WriteAt(u64(4), "xyz", 3, &n), S_OK);
  EXPECT_EQ(n, 3u);
  char buf[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(lb->ReadAt(u64(0), buf, 8, &n), S_OK);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(std::memcmp(buf, "\0\0\0\0xyz", 7), 0);
  ASSERT_EQ(lb->ReadAt(u64(100), buf, 8, &n), S_OK);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(lb->SetSize(u64(5)), S_OK);
  STATSTG st;
  ASSERT_EQ(lb->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_LOCKBYTES));
  EXPECT_EQ(st.cbSize.QuadPart, 5u);
  HGLOBAL h;
  EXPECT_EQ(GetHGlobalFromILockBytes(lb, &h), S_OK);
  EXPECT_NE(h, nullptr);
  IStream* notOurs = nullptr;
  EXPECT_EQ(lb->QueryInterface(IID_IStream, reinterpret_cast<void**>(&notOurs)), E_NOINTERFACE);
  lb->Release();
}

}  // namespace
