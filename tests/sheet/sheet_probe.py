"""Sets up and checks cells of a test office beside the calculator: python3 sheet_probe.py PIPE OP...

OPs: wait | newdoc | closeall | set:A1=text | get:A1 | select:B2:D5[,F7] | selection | sheetname
     | number:A1=0.1[:date] (a number as it is, in a date format if asked) | text:A1=text (a text as it is)
     | array:C10:D11=formula (an array formula over the range) | unlock:A1 | protect | unprotect
     | cells:A1:B3 (each cell's type, exact value, formula, string, number format, error code and the
       array formula it belongs to, cells separated by "|")
     | click:E10:SECONDS (a visible office: a mouse click on the cell after a pause, through XTest)
     | type:G12:SECONDS (a visible office: after a pause, replaces the focused text with G12 and presses Enter)
     | escape:G12:SECONDS (the same, but presses Escape; with no text, Escape alone)
Each OP prints one line; "get" prints formula, value, type and error code separated by tabs.
"""
import os
import sys
import time

import uno
from com.sun.star.connection import NoConnectException


def connect(pipe, seconds):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + seconds
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def spreadsheet(desktop):
    current = desktop.getCurrentComponent()
    if current is not None and current.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
        return current
    for component in desktop.getComponents():
        if component.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
            return component
    return None


def column_letters(column):
    letters = ""
    n = column + 1
    while n > 0:
        letters = chr(ord("A") + (n - 1) % 26) + letters
        n = (n - 1) // 26
    return letters


def a1(address):
    text = column_letters(address.StartColumn) + str(address.StartRow + 1)
    if address.EndColumn != address.StartColumn or address.EndRow != address.StartRow:
        text += ":" + column_letters(address.EndColumn) + str(address.EndRow + 1)
    return text


def table_of(window, depth=0):
    from com.sun.star.accessibility.AccessibleRole import TABLE
    context = window.getAccessibleContext()
    if context.getAccessibleRole() == TABLE:
        return context
    count = context.getAccessibleChildCount()
    if depth > 8 or count > 200:
        return None
    for k in range(count):
        found = table_of(context.getAccessibleChild(k), depth + 1)
        if found is not None:
            return found
    return None


def xtest():
    import ctypes
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    test = ctypes.cdll.LoadLibrary("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xlib, test, xlib.XOpenDisplay(None)


def type_text(text, pause, last="Return"):
    xlib, test, display = xtest()
    time.sleep(pause)

    def code(name):
        return xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(name.encode()))

    def press(name, *modifiers):
        for modifier in modifiers:
            test.XTestFakeKeyEvent(display, code(modifier), 1, 0)
        test.XTestFakeKeyEvent(display, code(name), 1, 0)
        test.XTestFakeKeyEvent(display, code(name), 0, 0)
        for modifier in modifiers:
            test.XTestFakeKeyEvent(display, code(modifier), 0, 0)
        xlib.XFlush(display)
        time.sleep(0.05)

    if text:
        press("a", "Control_L")
    for c in text:
        press(c, "Shift_L") if c.isupper() else press(c)
    press(last)


def click(controller, where, pause):
    sheet = controller.getActiveSheet()
    address = sheet.getCellRangeByName(where).getCellAddress()
    table = table_of(controller.getFrame().getContainerWindow())
    cell = table.getAccessibleCellAt(address.Row, address.Column).getAccessibleContext()
    location, size = cell.getLocationOnScreen(), cell.getSize()
    x = location.X + size.Width // 2
    y = location.Y + size.Height // 2
    xlib, test, display = xtest()
    time.sleep(pause)
    test.XTestFakeMotionEvent(display, -1, x, y, 0)
    xlib.XFlush(display)
    time.sleep(0.1)
    test.XTestFakeButtonEvent(display, 1, 1, 0)
    xlib.XFlush(display)
    time.sleep(0.1)
    test.XTestFakeButtonEvent(display, 1, 0, 0)
    xlib.XFlush(display)


def main():
    pipe = sys.argv[1]
    context = connect(pipe, 30 if sys.argv[2:3] == ["wait"] else 5)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    for op in sys.argv[2:]:
        name, _, argument = op.partition(":")
        if name == "wait":
            if spreadsheet(desktop) is None:
                desktop.loadComponentFromURL("private:factory/scalc", "_default", 0, ())
            print("ready")
            continue
        if name == "newdoc":
            desktop.loadComponentFromURL("private:factory/scalc", "_default", 0, ())
            print("ok")
            continue
        if name == "closeall":
            for component in list(desktop.getComponents()):
                component.setModified(False)
                component.close(True)
            print("ok")
            continue
        document = spreadsheet(desktop)
        controller = document.getCurrentController()
        sheet = controller.getActiveSheet()
        if name == "set":
            where, _, text = argument.partition("=")
            sheet.getCellRangeByName(where).setFormula(text)
            print("ok")
        elif name == "number":
            where, _, rest = argument.partition("=")
            number, _, form = rest.partition(":")
            cell = sheet.getCellRangeByName(where)
            cell.setValue(float(number))
            if form == "date":
                from com.sun.star.lang import Locale
                from com.sun.star.util.NumberFormat import DATETIME
                cell.NumberFormat = document.getNumberFormats().getStandardFormat(DATETIME, Locale())
            print("ok")
        elif name == "text":
            where, _, text = argument.partition("=")
            sheet.getCellRangeByName(where).setString(text)
            print("ok")
        elif name == "array":
            where, _, text = argument.partition("=")
            sheet.getCellRangeByName(where).setArrayFormula(text)
            print("ok")
        elif name == "unlock":
            cell = sheet.getCellRangeByName(argument)
            protection = cell.CellProtection
            protection.IsLocked = False
            cell.CellProtection = protection
            print("ok")
        elif name in ("protect", "unprotect"):
            getattr(sheet, name)("")
            print("ok")
        elif name == "cells":
            area = sheet.getCellRangeByName(argument).getRangeAddress()
            cells = []
            for row in range(area.StartRow, area.EndRow + 1):
                for column in range(area.StartColumn, area.EndColumn + 1):
                    cell = sheet.getCellByPosition(column, row)
                    cursor = sheet.createCursorByRange(sheet.getCellRangeByPosition(column, row, column, row))
                    cursor.collapseToCurrentArray()
                    array = cursor.getArrayFormula()
                    cells.append("\t".join([column_letters(column) + str(row + 1), cell.getType().value,
                                            repr(cell.getValue()), cell.getFormula(), cell.getString(),
                                            str(cell.NumberFormat), str(cell.getError()),
                                            (a1(cursor.getRangeAddress()) + array) if array else ""]))
            print("|".join(cells))
        elif name == "get":
            cell = sheet.getCellRangeByName(argument)
            print("%s\t%s\t%s\t%d" % (cell.getFormula(), cell.getString(), cell.getType().value, cell.getError()))
        elif name == "select":
            if "," in argument:
                ranges = document.createInstance("com.sun.star.sheet.SheetCellRanges")
                for part in argument.split(","):
                    ranges.addRangeAddress(sheet.getCellRangeByName(part).getRangeAddress(), False)
                controller.select(ranges)
            else:
                controller.select(sheet.getCellRangeByName(argument))
            print("ok")
        elif name == "selection":
            selected = controller.getSelection()
            if hasattr(selected, "getRangeAddresses"):
                print(",".join(a1(address) for address in selected.getRangeAddresses()))
            elif hasattr(selected, "getRangeAddress"):
                print(a1(selected.getRangeAddress()))
            else:
                print("<none>")
        elif name == "click":
            where, _, pause = argument.partition(":")
            click(controller, where, float(pause or "0"))
            print("ok")
        elif name == "type":
            text, _, pause = argument.partition(":")
            type_text(text, float(pause or "0"))
            print("ok")
        elif name == "escape":
            text, _, pause = argument.partition(":")
            type_text(text, float(pause or "0"), "Escape")
            print("ok")
        elif name == "sheetname":
            print(sheet.getName())
        else:
            raise SystemExit("unknown op " + op)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
    # The UNO bridge sometimes crashes while the interpreter shuts down; the work is done.
    os._exit(0)
