// Ids of the main dialog's controls, as its template gives them.
#pragma once

// Gives names to the numbers by which the dialog's methods address its controls, as BuildPanel
// does with EnableItem and SetItemText. MainDialogTemplate repeats the values as plain literals,
// so a number changed here must change there as well and stay unique.
inline constexpr int IdExpression = 1024;
inline constexpr int IdResult = 1025;
inline constexpr int IdGrabVariableNames = 1026;
inline constexpr int IdCompute = 1027;
inline constexpr int IdResultLabel = 1040;
inline constexpr int IdHelp = 1041;
inline constexpr int IdPanelUp = 1045;
inline constexpr int IdPanelDown = 1046;
inline constexpr int IdHintBelow = 1048;
// In the template this text stands at y 58, over IdHintBelow at y 70.
inline constexpr int IdHintAbove = 1049;
inline constexpr int IdPanelTitle = 1052;
inline constexpr int IdCellPosition = 1053;
inline constexpr int IdSelectCell = 1054;
inline constexpr int IdWriteExpression = 1055;
inline constexpr int IdReadExpression = 1056;
inline constexpr int IdExpandCollapse = 1057;
inline constexpr int IdPositionCheck = 1058;
inline constexpr int IdWriteResult = 1059;
inline constexpr int IdCompactMode = 1060;
inline constexpr int IdStepErrors = 1061;
inline constexpr int IdClearVariables = 1062;
inline constexpr int IdAutoCalcOff = 1064;
inline constexpr int IdPrecision5 = 1065;
inline constexpr int IdPrecision10 = 1066;
inline constexpr int IdPrecision15 = 1067;
