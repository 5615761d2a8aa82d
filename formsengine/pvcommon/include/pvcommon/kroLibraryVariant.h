#pragma once
// Every engine library carries its own copy of this library; the object model and the form
// host were written against older forms of it that differ in details. A library picks the
// behaviour it was written for once at load; the common form is the default.
namespace qebo::pvcommon {

enum class kroLibraryVariant {
  Common,       // the shared form
  ObjectModel,  // as built into the object model library
  FormHost,     // as built into the form host library
};

kroLibraryVariant kroGetLibraryVariant();
void kroSetLibraryVariant(kroLibraryVariant variant);

}  // namespace qebo::pvcommon
