# Checks the package of a saved workbook: no calculation chain, a content type for every part, only
# one sheet selected; prints the workbook part.
import sys, zipfile, re
z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
assert 'xl/calcChain.xml' not in names, names
types = z.read('[Content_Types].xml').decode()
for n in names:
    if not n.endswith('.rels') and not n.startswith('[') :
        assert ('PartName="/' + n + '"') in types, n
assert 'calcChain' not in z.read('xl/_rels/workbook.xml.rels').decode()
selected = [n for n in names if n.startswith('xl/worksheets/') and re.search(r'tabSelected="(1|true)"', z.read(n).decode())]
assert len(selected) == 1, selected
print(z.read('xl/workbook.xml').decode())
