# Writes a workbook as other spreadsheet programs write it (shared formulas, formatted and inline
# texts, cached values, a calculation chain, two selected sheets) to the path given.
import sys, zipfile
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
ct = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
parts = {
 '[Content_Types].xml': '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
   '<Override PartName="/xl/workbook.xml" ContentType="' + ct + 'sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="' + ct + 'worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="' + ct + 'worksheet+xml"/>'
   '<Override PartName="/xl/styles.xml" ContentType="' + ct + 'styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="' + ct + 'sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="' + ct + 'calcChain+xml"/></Types>',
 '_rels/.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="' + rel + 'officeDocument" Target="xl/workbook.xml"/></Relationships>',
 'xl/workbook.xml': '<?xml version="1.0" encoding="UTF-8"?><workbook ' + main + '><workbookPr date1904="false"/><bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Data" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/></sheets>'
   '<definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Data!$A$1:$C$5</definedName></definedNames><calcPr calcId="191029"/></workbook>',
 'xl/_rels/workbook.xml.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="' + rel + 'worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="' + rel + 'worksheet" Target="/xl/worksheets/sheet2.xml"/>'
   '<Relationship Id="rId3" Type="' + rel + 'styles" Target="styles.xml"/><Relationship Id="rId4" Type="' + rel + 'sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="' + rel + 'calcChain" Target="calcChain.xml"/></Relationships>',
 'xl/calcChain.xml': '<?xml version="1.0" encoding="UTF-8"?><calcChain ' + main + '><c r="C1" i="1"/><c r="C2"/><c r="D1"/></calcChain>',
 'xl/styles.xml': '<?xml version="1.0" encoding="UTF-8"?><styleSheet ' + main + '><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
   '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
   '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>',
 'xl/sharedStrings.xml': '<?xml version="1.0" encoding="UTF-8"?><sst ' + main + ' count="2" uniqueCount="2"><si><t>Plain</t></si><si><r><rPr><b/></rPr><t xml:space="preserve">Rich </t></r><r><t>text</t></r></si></sst>',
 'xl/worksheets/sheet1.xml': '<?xml version="1.0" encoding="UTF-8"?><worksheet ' + main + '><dimension ref="A1:F5"/><sheetViews><sheetView tabSelected="true" workbookViewId="0"/></sheetViews><sheetData>'
   '<row r="1" spans="1:6"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>1</v></c><c r="C1"><f t="shared" ref="C1:C4" si="0">B1*2</f><v>2</v></c><c r="D1"><f>SUM(B1:B4)</f><v>10</v></c><c r="E1" t="b"><v>1</v></c><c r="F1" s="1"><v>45000</v></c></row>'
   '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>2</v></c><c r="C2"><f t="shared" si="0"/><v>4</v></c><c r="E2" t="e"><v>#DIV/0!</v></c></row>'
   '<row r="3"><c r="A3" t="inlineStr"><is><t>Inline</t></is></c><c r="B3"><v>3</v></c><c r="C3"><f t="shared" si="0"/><v>6</v></c></row>'
   '<row r="4"><c r="B4"><v>4</v></c><c r="C4"><f t="shared" si="0"/><v>8</v></c></row>'
   '<row r="5"><c r="A5" t="s"><v>0</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A5:C5"/></mergeCells></worksheet>',
 'xl/worksheets/sheet2.xml': '<?xml version="1.0" encoding="UTF-8"?><worksheet ' + main + '><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetData>'
   '<row r="1"><c r="A1"><f>Data!C3+1</f><v>7</v></c></row></sheetData></worksheet>',
}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
