<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于计算器</source>
        <translation>About Calculator</translation>
    </message>
    <message>
        <source>计算器 3.0 版</source>
        <translation>Calculator 3.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCalcDlg</name>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>移动(&amp;M)</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>关闭(&amp;C)	Alt+F4</source>
        <translation>&amp;Close	Alt+F4</translation>
    </message>
    <message>
        <source>输入计算表达式:</source>
        <translation>Expression:</translation>
    </message>
    <message>
        <source>自动计算结果:</source>
        <translation>Automatic result:</translation>
    </message>
    <message>
        <source>存储格位置:</source>
        <translation>Cell:</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>变量赋值区</source>
        <translation>V
A
R
S</translation>
    </message>
    <message>
        <source>结果:</source>
        <translation>Result:</translation>
    </message>
    <message>
        <source>请选择指定的一个单元格:</source>
        <translation>Please select a single cell:</translation>
    </message>
    <message>
        <source>选择存储格:</source>
        <translation>Choose a cell:</translation>
    </message>
    <message>
        <source>变量 %1 没有赋值，将以0代替</source>
        <translation>Variable %1 has no value; 0 is used instead.</translation>
    </message>
    <message>
        <source>抓取变量名</source>
        <translation>Analyze</translation>
    </message>
    <message>
        <source>计算变量</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>当变量较多时,方便显示.</source>
        <translation>the variables.</translation>
    </message>
    <message>
        <source>按钮用作查看变量与取值.</source>
        <translation>Arrows scroll</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>写单元格表达式</source>
        <translation>Write formula</translation>
    </message>
    <message>
        <source>读单元格表达式</source>
        <translation>Read formula</translation>
    </message>
    <message>
        <source>按照当前指定位置.</source>
        <translation>Use this address</translation>
    </message>
    <message>
        <source>结果写单元格</source>
        <translation>Write result</translation>
    </message>
    <message>
        <source>精简模式显示.</source>
        <translation>Compact view</translation>
    </message>
    <message>
        <source>清除变量</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>错误逐步提示.</source>
        <translation>Live errors</translation>
    </message>
    <message>
        <source>关闭自动计算.</source>
        <translation>No auto-calc</translation>
    </message>
    <message>
        <source>精确5位.</source>
        <translation>5 dec.</translation>
    </message>
    <message>
        <source>精确10位.</source>
        <translation>10 dec.</translation>
    </message>
    <message>
        <source>精确15位.</source>
        <translation>15 dec.</translation>
    </message>
</context>
<context>
    <name>CSheetError</name>
    <message>
        <source>未连接到电子表格。</source>
        <translation>Not connected to a spreadsheet.</translation>
    </message>
    <message>
        <source>对象不存在。</source>
        <translation>The object does not exist.</translation>
    </message>
    <message>
        <source>创建电子表格服务 (LibreOffice Calc) 失败!</source>
        <translation>Could not start the spreadsheet service (LibreOffice Calc)!</translation>
    </message>
    <message>
        <source>没有打开的电子表格文档!</source>
        <translation>No spreadsheet document is open!</translation>
    </message>
    <message>
        <source>电子表格没有应答; 已发出的操作可能在它恢复后仍会完成。</source>
        <translation>The spreadsheet did not answer; what was sent to it may still be carried out once it goes on.</translation>
    </message>
    <message>
        <source>电子表格没有应答, 正在等待它完成这个操作。</source>
        <translation>The spreadsheet is not answering; waiting for it to finish this operation.</translation>
    </message>
    <message>
        <source>读到的公式没有放入表达式行: 等待期间表达式已被修改。</source>
        <translation>The formula read was not put into the expression line: the expression was changed while waiting.</translation>
    </message>
    <message>
        <source>无法确定对话框是确认还是取消的, 没有选用单元格。请用鼠标点选单元格。</source>
        <translation>Could not tell whether the dialog was confirmed or canceled, so no cell was chosen. Point at the cell with the mouse.</translation>
    </message>
    <message>
        <source>与电子表格的连接已断开。</source>
        <translation>The connection to the spreadsheet was lost.</translation>
    </message>
    <message>
        <source>类型不匹配。</source>
        <translation>Type mismatch.</translation>
    </message>
    <message>
        <source>电子表格拒绝了这个操作。</source>
        <translation>The spreadsheet refused this operation.</translation>
    </message>
    <message>
        <source>电子表格拒绝了这个操作: </source>
        <translation>The spreadsheet refused this operation: </translation>
    </message>
    <message>
        <source>所选的对象不是单元格区域。</source>
        <translation>The selection is not a range of cells.</translation>
    </message>
    <message>
        <source>对象不支持此属性或方法。</source>
        <translation>The object does not support this property or method.</translation>
    </message>
    <message>
        <source>参数个数不对。</source>
        <translation>Wrong number of arguments.</translation>
    </message>
    <message>
        <source>只支持选择单元格的输入框。</source>
        <translation>Only input boxes that select a cell are supported.</translation>
    </message>
    <message>
        <source>等待选择单元格超时。</source>
        <translation>Timed out waiting for a cell to be selected.</translation>
    </message>
    <message>
        <source>无法识别的单元格地址: </source>
        <translation>Unrecognized cell address: </translation>
    </message>
    <message>
        <source>电子表格不能接受这个公式: </source>
        <translation>The spreadsheet cannot accept this formula: </translation>
    </message>
    <message>
        <source>区域太大, 无法写入。</source>
        <translation>The range is too large to write into.</translation>
    </message>
    <message>
        <source>工作表受保护, 单元格不能写入。</source>
        <translation>The sheet is protected; the cell cannot be written.</translation>
    </message>
    <message>
        <source>地址不在当前工作表上: </source>
        <translation>The address is not on the current sheet: </translation>
    </message>
    <message>
        <source>单元格位置超出工作表范围。</source>
        <translation>The cell position lies outside the sheet.</translation>
    </message>
    <message>
        <source>只支持 A1 样式的地址。</source>
        <translation>Only A1-style addresses are supported.</translation>
    </message>
    <message>
        <source>不能只更改数组公式的一部分。</source>
        <translation>You cannot change just part of an array formula.</translation>
    </message>
</context>
<context>
    <name>CSkinFrame</name>
    <message>
        <source>移动(&amp;M)</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>    表达式中只能有圆括号、函数名、运算符、常数与变量。
一、变量名的命名规则：1、可以是字符、或字符串;  2、不能以数字开头;  3、不能夹杂有空格、运算符或标点符号，以及以下字符: \、|、=、&amp;、%、$、@、#、`、~.  二、函数有sin、cos、tan、cot、sqrt、asin、acos、atan、log、int、abs、pi，e，均必须小写。函数后的变量名可以加括号，也可以不要括号，如：log(E1)与logE1是相同的，pi(5)=3.14159(取5位小数)，e(5)=2.71828(取5位小数)。 三、运算符有+(加)、-(减)、*(乘)、/(除)与^(幂次)、mod(取余)、round(四舍五入)、max(取大)、min(取小)、nn(阶乘)。 新版本增加了mod(取余数)、round(四舍五入)、max(取两者较大值)、min(取两者较小值)、nn(取阶乘)等。例如9mod4=1，(2/3)round2=0.67，99max100=100，9nn3=9*8*7=504。</source>
        <translation>    An expression may contain only round brackets, function names, operators, constants and variables.
1. Naming variables: (1) a name may be a single character or a string;  (2) it must not begin with a digit;  (3) it must not contain spaces, operators or punctuation, nor any of these characters: \ | = &amp; % $ @ # ` ~.  2. The functions are sin, cos, tan, cot, sqrt, asin, acos, atan, log, int, abs, pi and e, all in lower case. A variable after a function name may be written with or without brackets: log(E1) is the same as logE1; pi(5)=3.14159 (pi to 5 decimals), e(5)=2.71828 (e to 5 decimals).  3. The operators are + (add), - (subtract), * (multiply), / (divide), ^ (power), mod (remainder), round (round off), max (larger), min (smaller) and nn (factorial).  New in this version: mod (remainder), round (round to a number of decimals), max (the larger of two), min (the smaller of two) and nn (factorial). For example 9mod4=1, (2/3)round2=0.67, 99max100=100, 9nn3=9*8*7=504.</translation>
    </message>
    <message>
        <source>Numora(&amp;A)...</source>
        <translation>&amp;About Numora...</translation>
    </message>
</context>
</TS>
