#include "CalcEngine.h"

std::int32_t CCalcEngine::CheckCharacters()
{
    return 0;
}
