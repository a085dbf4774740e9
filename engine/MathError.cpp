#include "MathError.h"

std::int32_t MathErrorCode = 0;
std::string MathErrorText;

int MathErrorHook(MathErrorRecord&)
{
    return 1;
}

double CheckedPow(double, double) { return 0.0; }
double CheckedAsin(double) { return 0.0; }
double CheckedAcos(double) { return 0.0; }
double CheckedTan(double) { return 0.0; }
