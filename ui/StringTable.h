#pragma once

// The string table: texts the dialogs load by id. A header of its own, so that the start-up
// bench can show the same texts without linking the calculator.
#include <QtGlobal>

inline constexpr int IdsHelpText = 1;
inline constexpr int IdsAboutEntry = 101;

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry StringTable[] = {
    {IdsHelpText, QT_TRANSLATE_NOOP("StringTable",
        "    表达式中只能有圆括号、函数名、运算符、常数与变量。\n"
        "一、变量名的命名规则：1、可以是字符、或字符串;  "
        "2、不能以数字开头;  "
        "3、不能夹杂有空格、运算符或标点符号，以及以下字符: \\、|、=、&、%、$、@、#、`、~.  "
        "二、函数有sin、cos、tan、cot、sqrt、asin、acos、atan、log、int、abs、pi，e，均必须小写。"
        "函数后的变量名可以加括号，也可以不要括号，如：log(E1)与logE1是相同的，pi(5)=3.14159(取5位小数)，e(5)=2.71828(取5位小数)。"
        " 三、运算符有+(加)、-(减)、*(乘)、/(除)与^(幂次)、mod(取余)、round(四舍五入)、max(取大)、min(取小)、nn(阶乘)。"
        " 新版本增加了mod(取余数)、round(四舍五入)、max(取两者较大值)、min(取两者较小值)、nn(取阶乘)等。"
        "例如9mod4=1，(2/3)round2=0.67，99max100=100，9nn3=9*8*7=504。")},
    {IdsAboutEntry, QT_TRANSLATE_NOOP("StringTable", "Numora(&A)...")},
};

// The source text of string `id`, or nullptr when the table has none.
constexpr const char* StringTableText(int id)
{
    for (const StringEntry& entry : StringTable) {
        if (entry.id == id)
            return entry.text;
    }
    return nullptr;
}
