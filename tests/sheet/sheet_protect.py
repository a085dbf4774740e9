"""Protects or unprotects the active sheet of a test office: python3 sheet_protect.py PIPE protect|unprotect"""
import sys

import uno


def main():
    pipe, action = sys.argv[1], sys.argv[2]
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    for component in desktop.getComponents():
        if component.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
            sheet = component.getCurrentController().getActiveSheet()
            if action == "protect":
                sheet.protect("")
            else:
                sheet.unprotect("")
            print("ok")
            return
    raise SystemExit("no spreadsheet document")


if __name__ == "__main__":
    main()
