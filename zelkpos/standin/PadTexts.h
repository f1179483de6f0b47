// Texts of the pad's screen, in code page 949.
#pragma once

#include <string>

namespace zelkpos_sim {

inline const std::string kSignPrompt = "\xBC\xAD\xB8\xED\xC0\xBB\xC0\xD4\xB7\xC2\xC7\xCF\xBC\xBC\xBF\xE4"; // 서명을입력하세요
inline const std::string kAmountLabel = "\xB1\xDD\xBE\xD7:";                                             // 금액:
inline const std::string kWon = "\xBF\xF8";                                                              // 원
inline const std::string kKeyLegend = "\xC8\xAE\xC0\xCE=[ENTER\xC5\xB0],"                                // 확인=[ENTER키],
                                      "\xC3\xEB\xBC\xD2=[ESC\xC5\xB0],"                                  // 취소=[ESC키],
                                      "\xC1\xA4\xC1\xA4=[BACK\xC5\xB0]";                                 // 정정=[BACK키]

} // namespace zelkpos_sim
