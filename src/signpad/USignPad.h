// The sign pad link: initialises the pad and takes a signature through the
// POS library "zelkpos", and reports every failure itself through the
// message box (MessageBox.h). Texts in and out are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace signpad {

// Headlines of the failure messages.
inline constexpr char kInitErrorPrefix[] = "초기화 오류!!";
inline constexpr char kSignErrorPrefix[] = "서명오류!!";

// Names of the operator's two inputs, as the window labels them.
inline constexpr char kPortFieldName[] = "COM PORT";
inline constexpr char kAmountFieldName[] = "요청금액";

// Result of a signature request that the customer cancelled on the pad.
inline constexpr int32_t kPosCancelled = 1;

// File name of the signature bitmap that the library writes.
inline constexpr char kSignBitmapName[] = "서명이미지.bmp";

// Hands the library the initialisation record for a COM port ("" = port 1).
// True when the library accepted it (any result that is not negative).
// *result, when given, receives the library's result code if it was called.
bool SignPadInit(const std::string &comPort, std::optional<int32_t> *result = nullptr);

// Asks the customer to sign for an amount. On success signData receives the
// library's sign data; on failure it is left as it was. *result as above.
bool SignPadRequest(const std::string &saleAmt, std::string &signData, std::optional<int32_t> *result = nullptr);

// Shows the operator's text for a library result under a headline.
void ShowPosError(const std::string &prefix, int32_t code);

// The operator's text for a library result code.
const char *PosErrorText(int32_t code);

// The current directory followed by "SignData", worked out anew on each call.
std::string SignDataDir();

// Where the library leaves the signature bitmap.
std::string SignBitmapPath();

} // namespace signpad
