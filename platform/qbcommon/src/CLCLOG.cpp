// The error log (stub until the file layer is in).
#include "qbcommon.h"

bool CLCLOG::Initialize() { return true; }
void CLCLOG::SetErrorInfo(int) {}
void CLCLOG::UnInitialize() {}
void CLCLOG::EntryErrorInfo(ENUM_CLLOG_ERRORTYPE, int) {}
void CLCLOG::EntryErrorInfo(int type, int code) {
  EntryErrorInfo(static_cast<ENUM_CLLOG_ERRORTYPE>(type), code);
}
void CLCLOG::AddFileInfo(const char*, int, const char*, const char*, int) {}
void CLCLOG::OutputErrorMsg(HWND) {}
void CLCLOG::ResetErrorInfo() {}
void CLCLOG::SetOutputHook(std::function<void(HWND, const std::u16string&)>) {}
std::u16string CLCLOG::LastOutputMessage() { return {}; }
std::string CLCLOG::LogFilePath() { return {}; }
