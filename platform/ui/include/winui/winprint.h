#pragma once
// Printers: printer device contexts, documents and pages, DEVMODE, printer enumeration and the default printer.
#include "winui/wingdi.h"
