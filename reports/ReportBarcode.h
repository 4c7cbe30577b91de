#pragma once
#include "reports/PreparedReport.h"

// Encodes data with libzint into vector shapes. Types: "code128", "ean13" (12 or 13 digits),
// "ean8", "qr", "code39", "itf14", "interleaved2of5", "datamatrix", "upca"; an unknown type or
// invalid data gives a shape whose error text is drawn in place of the symbol.
BarcodeShape encodeBarcode(const QString &type, const QString &data, bool showText);
