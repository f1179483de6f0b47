// How the doctor words what it decided for stages 1 and 2 (Korean), apart
// from the decisions themselves (Judgement.cpp).
#pragma once

#include "Judgement.h"

#include <string>

namespace doctor {

std::string NoConsoleText(const StartFacts &start);
std::string ProgramText(const StartFacts &start);
std::string UntracedText(const StartFacts &start);
std::string PlaceText(const SearchedPlace &place);
std::string FileText(FileFate fate, const TriedFile &file, const StartFacts &start);
std::string NowhereText(const StartFacts &start);
std::string StartText(StartFate fate, const StartFacts &start);

} // namespace doctor
