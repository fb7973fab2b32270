#pragma once
#include <string>
#include <string_view>

#include "framework/base/WideString.h"

// Each "%" with two hexadecimal digits becomes the byte of that code, once:
// what a decoding makes is not decoded again.
std::string PercentDecode(std::string_view coded);

// The path as it may stand in a request line: its UTF-8 bytes, with
// spaces, controls and every byte outside ASCII written as "%" and two
// hexadecimal digits, so that no line end or header can be slipped in.
tCString PercentEncodePath(const tCString& path);

// A value as it may stand in a query: its UTF-8 bytes, with every byte but
// the letters, digits and "-", ".", "_", "~" written as "%" and two
// hexadecimal digits, so that a value can add no key, fragment or line.
tCString PercentEncodeQueryValue(const tCString& value);
