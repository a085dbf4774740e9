"""Sets up and checks cells of a test office beside the calculator: python3 sheet_probe.py PIPE OP...

OPs: wait | newdoc | closeall | set:A1=text (set:Other.A1=text on the sheet Other) | addsheet:Other
     | get:A1 | select:B2:D5[,F7] | selection | sheetname
     | number:A1=0.1[:date] (a number as it is, in a date format if asked) | text:A1=text (a text as it is)
     | array:C10:D11=formula (an array formula over the range) | unlock:A1 | protect | unprotect
     | count:A1:J9=text (how many cells of the range hold the text as their formula)
     | cells:A1:B3 (each cell's type, exact value, formula, string, number format, error code and the
       array formula it belongs to, cells separated by "|")
     | gridoffset (a visible office: how far the cells' accessible places lie from where they are drawn,
       as "DX DY"; found with one click on the sheet, outside any range selection)
     | point:escape[=G12] | point:enter=G12 | point:click=E10@DX,DY | point:close
       (a visible office under a window manager: waits until the office's range dialog is shown and
       has the keyboard, then answers it as a user would, through XTest: replaces its text with G12,
       if given, and presses Escape or Enter; clicks cell E10, its place corrected by the grid offset;
       or asks the window manager to close the dialog, as its close button does)
     | wait:PID (waits until the office answers on its pipe, or fails once the process PID is gone)
Each OP prints one line; "get" prints formula, value, type and error code separated by tabs.
"""
import os
import subprocess
import sys
import threading
import time

import uno
from com.sun.star.connection import NoConnectException


# Outer bounds only: a loaded machine may take long to start an office or show a dialog.
OFFICE_START_SECONDS = 300
DIALOG_SECONDS = 180
# The title of the calculator's range dialog, as the office shows it (it adds words of its own).
DIALOG_TITLE = "选择存储格"


def alive(pid):
    """Whether the process runs; one that has ended and waits to be reaped does not."""
    try:
        with open("/proc/%d/stat" % pid) as status:
            return status.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (OSError, IndexError):
        return False


def connect(pipe, seconds, pid=None):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + seconds
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.monotonic() > deadline or (pid is not None and not alive(pid)):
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


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), check=True, capture_output=True, text=True).stdout


def wait_for_focus(title, what):
    """The visible window whose title holds `title`, once it has the keyboard."""
    deadline = time.monotonic() + DIALOG_SECONDS
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               capture_output=True, text=True).stdout.split()
        focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        if focus in found:
            return focus
        if time.monotonic() > deadline:
            shown = subprocess.run("for w in $(xdotool search --onlyvisible --name .); do "
                                   "echo \"$w $(xdotool getwindowname $w)\"; done",
                                   shell=True, capture_output=True, text=True).stdout.strip().replace("\n", "; ")
            raise SystemExit("%s was not shown with the keyboard (windows %s, focus %s; shown: %s)"
                             % (what, found, focus, shown))
        time.sleep(0.05)


def wait_for_dialog():
    return wait_for_focus(DIALOG_TITLE, "the range dialog")


def cell_center(controller, where, offset):
    sheet = controller.getActiveSheet()
    address = sheet.getCellRangeByName(where).getCellAddress()
    table = table_of(controller.getFrame().getContainerWindow())
    cell = table.getAccessibleCellAt(address.Row, address.Column).getAccessibleContext()
    location, size = cell.getLocationOnScreen(), cell.getSize()
    return (location.X + size.Width // 2 + offset[0], location.Y + size.Height // 2 + offset[1])


def grid_offset(controller):
    """Where a click lands against where the accessible cells say they are. Right after the window
    manager has framed a new window, GTK's and KDE's offices still give the places it had before,
    so clicks are made until two in a row agree."""
    offsets = []
    while len(offsets) < 2 or offsets[-1] != offsets[-2]:
        if len(offsets) == 10:
            raise SystemExit("the cells' places do not settle: %s" % offsets)
        offsets.append(one_grid_offset(controller))
    return offsets[-1]


def one_grid_offset(controller):
    import unohelper
    from com.sun.star.awt import XMouseClickHandler

    pressed = []
    seen = threading.Event()

    class Clicks(unohelper.Base, XMouseClickHandler):
        def mousePressed(self, event):
            pressed.append((event.X, event.Y))
            seen.set()
            return False

        def mouseReleased(self, event):
            return False

        def disposing(self, event):
            pass

    clicks = Clicks()
    controller.addMouseClickHandler(clicks)
    try:
        # A click before the window manager has placed the window would land elsewhere: on a
        # cell well inside the grid, and again while none reaches it.
        wait_for_focus("LibreOffice Calc", "the office's window")
        deadline = time.monotonic() + DIALOG_SECONDS
        while not seen.is_set():
            if time.monotonic() > deadline:
                raise SystemExit("the office saw no click")
            table = table_of(controller.getFrame().getContainerWindow())
            origin = table.getLocationOnScreen()
            x, y = cell_center(controller, "D6", (0, 0))
            del pressed[:]
            xdotool("mousemove", str(x), str(y), "click", "1")
            seen.wait(10)
    finally:
        controller.removeMouseClickHandler(clicks)
    # The press is reported in the grid's own coordinates.
    return (x - pressed[-1][0] - origin.X, y - pressed[-1][1] - origin.Y)


def point(controller, how):
    kind, _, argument = how.partition("=")
    dialog = wait_for_dialog()
    if kind == "close":
        subprocess.run(["wmctrl", "-i", "-c", dialog], check=True)
    elif kind in ("escape", "enter"):
        if argument:
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "20", argument)
        xdotool("key", "Escape" if kind == "escape" else "Return")
    elif kind == "click":
        where, _, offset = argument.partition("@")
        dx, _, dy = offset.partition(",")
        x, y = cell_center(controller, where, (int(dx or 0), int(dy or 0)))
        xdotool("mousemove", str(x), str(y), "click", "1")
    else:
        raise SystemExit("unknown way to answer: " + how)


def main():
    pipe = sys.argv[1]
    first, _, pid = sys.argv[2].partition(":") if len(sys.argv) > 2 else ("", "", "")
    if first == "wait":
        context = connect(pipe, OFFICE_START_SECONDS, int(pid) if pid else None)
    else:
        context = connect(pipe, 30)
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
            on, _, cell = where.rpartition(".")
            target = document.getSheets().getByName(on) if on else sheet
            target.getCellRangeByName(cell).setFormula(text)
            print("ok")
        elif name == "addsheet":
            if not document.getSheets().hasByName(argument):
                document.getSheets().insertNewByName(argument, document.getSheets().getCount())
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
        elif name == "count":
            where, _, text = argument.partition("=")
            rows = sheet.getCellRangeByName(where).getFormulaArray()
            print(sum(row.count(text) for row in rows))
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
        elif name == "gridoffset":
            print("%d %d" % grid_offset(controller))
        elif name == "point":
            point(controller, argument)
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
