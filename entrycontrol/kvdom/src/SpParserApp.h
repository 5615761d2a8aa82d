#pragma once
// The bridge between the SGML/XML parser and the DOM: the parser application configured per
// parse (options, catalogue, the folders entities may come from) and its event handler.
#include <string>
#include <vector>

#include "kvdom.h"

namespace qebo::kvdom {

struct ParseSetup {
  std::string path;                     // the file to parse
  int kind = 0;                         // load kind
  std::vector<std::string> searchDirs;  // the only folders files are read from
  std::string errorFile;                // the parser's messages go here (appended), or nowhere
  bool prologOnly = false;
  bool keepDoctypeText = false;
  std::string catalog;  // the catalogue file of the kind
};

// Runs one parse into the document. Returns the number of errors the parser counted; a
// CDOMException from the DOM leaves it.
int RunParse(CDOMDocument& doc, const ParseSetup& setup);

// The document type declaration in a document's text: "<!DOCTYPE" up to its closing ">",
// skipping quoted literals and the internal subset; empty when there is none.
text CutDoctype(const text& source);

}  // namespace qebo::kvdom
