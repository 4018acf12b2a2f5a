#!/usr/bin/env python3
"""Writes the example reference data and the two lamp pictures.

Run by scripts/make-example-assets. Everything here is made up in the forms
the program reads; the output depends on nothing but this file, so running
it again gives the same bytes.

  example/files/iota.csv      reference,DXCC prefix,island group
  example/files/wff.csv       reference,name,DXCC,continent,locator,IOTA,kind,lat,lon,changed
  example/files/rda_eng.txt   "Region (XX)" headings, then "XX-01 District" lines
  example/images/green.bmp    16x16 24-bit lamps
  example/images/red.bmp

The data files are Windows-1252 text with CR LF line ends, as the program
expects its data files; a few names carry accents to show the conversion.
"""

import math
import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def write_cp1252(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    with open(path, "wb") as f:
        f.write(data)


def pick(words, i, step):
    return words[(i * step) % len(words)]


# Island-name makers by the language of the coast. Each takes an index and
# returns a name; the stems are invented.
def english(i):
    stems = ["Gull", "Heron", "Kestrel", "Thornby", "Marrow", "Eastholm", "Brackwater", "Sandrey",
             "Culver", "Redcliff", "Skerrow", "Pelling", "Wrenmoor", "Saltney", "Corran", "Ashbay",
             "Haddock", "Lantern", "Whitsand", "Greyhope"]
    forms = ["{} Island", "{} Islands", "Isles of {}", "{} Rocks", "{} Cays", "{} and Little {} Islands"]
    a = pick(stems, i, 7)
    return pick(forms, i, 5).format(a, a)


def french(i):
    stems = ["Brévan", "Sainte-Odile", "Kerlouan", "Moréac", "Pen Hir", "Grès", "Hérin", "Saint-Éloi",
             "Trébeurden", "Rochebrune", "Aubière", "Goëlands"]
    forms = ["Île de {}", "Îles de {}", "Archipel de {}", "Île {}"]
    return pick(forms, i, 3).format(pick(stems, i, 5))


def german(i):
    stems = ["Nordmöwe", "Sandhörn", "Wattenhof", "Grünsand", "Möwenwerder", "Hallig Oster",
             "Strandholm", "Kirchsand"]
    forms = ["{}", "Insel {}", "{} (Gruppe)"]
    return pick(forms, i, 2).format(pick(stems, i, 3))


def nordic(i):
    stems = ["Skjær", "Havr", "Måke", "Sølv", "Kvit", "Bjørn", "Tern", "Fjell", "Gås", "Lyng"]
    forms = ["{}øya", "{}øyane", "{}holmen", "{} skjærgård"]
    return pick(forms, i, 3).format(pick(stems, i, 7))


def swedish(i):
    stems = ["Björk", "Tärn", "Gås", "Lill", "Hällsö", "Kråk", "Sand", "Skär"]
    forms = ["{}ön", "{}öarna", "{} skärgård"]
    return pick(forms, i, 2).format(pick(stems, i, 5))


def iberian(i):
    stems = ["San Telmo", "Peñasco", "Gaviotas", "Conceição", "Peñón Blanco", "Santa Úrsula",
             "Cañaveral", "Lobos", "Almadén", "São Brás", "Piedras", "Alcatrazes"]
    forms = ["Isla {}", "Islas {}", "Ilha de {}", "Islote {}", "Cayos {}"]
    return pick(forms, i, 3).format(pick(stems, i, 7))


def italian(i):
    stems = ["Gabbiani", "San Nicola", "Scoglio Nero", "Sant'Elmo", "Capraia Piccola", "Lampara",
             "Rocca Bianca", "Isolotti Verdi"]
    forms = ["Isola {}", "Isole {}", "Arcipelago di {}"]
    return pick(forms, i, 2).format(pick(stems, i, 3))


def pacific(i):
    stems = ["Tavai", "Motuloa", "Nukai", "Faleu", "Vaitupa", "Moana Iti", "Lelepa", "Taroa",
             "Aneva", "Kiribu", "Fetuna", "Uluru Iti", "Mauke Iti", "Tokoa"]
    forms = ["{} Atoll", "{} Island", "{} Islands", "{} Reef", "{} Group"]
    return pick(forms, i, 3).format(pick(stems, i, 5))


def asian(i):
    stems = ["Kurose", "Hanajima", "Tokara Minami", "Pulau Lembu", "Pulau Kecil", "Ko Samet Noi",
             "Dao Tre", "Hon Mun", "Batan Munti", "Jeju Seom", "Kalpeni Minor", "Bubiyan North"]
    forms = ["{} Island", "{} Islands", "{} Group"]
    return pick(forms, i, 2).format(pick(stems, i, 5))


def polar(i):
    stems = ["Penguin", "Petrel", "Skua", "Iceberg", "Glacier", "Seal", "Albatross", "Krill"]
    forms = ["{} Island", "{} Islands", "{} Rocks"]
    return pick(forms, i, 2).format(pick(stems, i, 3))


IOTA_CONTINENTS = [
    ("EU", 70, [("G", english), ("GM", english), ("GW", english), ("EI", english), ("F", french),
                ("DL", german), ("OZ", nordic), ("LA", nordic), ("SM", swedish), ("OH", swedish),
                ("EA", iberian), ("CT", iberian), ("I", italian), ("IS0", italian), ("SV", pacific),
                ("9A", italian), ("OY", nordic), ("TF", nordic), ("PA", german), ("ES", swedish)]),
    ("AF", 35, [("EA8", iberian), ("CT3", iberian), ("D4", iberian), ("3B8", french), ("5R", french),
                ("ZS", english), ("5H", english), ("FR", french), ("3C", iberian), ("S7", english),
                ("ZD8", english), ("C9", iberian)]),
    ("AN", 12, [("VP8", polar), ("KC4", polar), ("CE9", polar), ("VK0", polar), ("FT5", polar), ("3Y", polar)]),
    ("AS", 55, [("JA", asian), ("BY", asian), ("BV", asian), ("HL", asian), ("9M2", asian), ("9V", asian),
                ("DU", asian), ("VU", asian), ("4S", asian), ("A4", asian), ("EP", asian), ("HS", asian),
                ("XV", asian), ("UA0", polar), ("TA", italian)]),
    ("NA", 60, [("W", english), ("VE", english), ("VY2", english), ("XE", iberian), ("KP4", iberian),
                ("CO", iberian), ("HI", iberian), ("HH", french), ("6Y", english), ("V3", english),
                ("TI", iberian), ("YN", iberian), ("J3", english), ("8P", english), ("KL7", english),
                ("VP5", english), ("FG", french), ("FS", french)]),
    ("SA", 35, [("PY", iberian), ("LU", iberian), ("CE", iberian), ("CX", iberian), ("HK", iberian),
                ("YV", iberian), ("OA", iberian), ("HC", iberian), ("PZ", german), ("8R", english),
                ("FY", french), ("PY0F", iberian)]),
    ("OC", 60, [("VK", english), ("ZL", english), ("KH6", pacific), ("YB", asian), ("P2", pacific),
                ("H4", pacific), ("YJ", pacific), ("FK", french), ("FO", french), ("3D2", pacific),
                ("5W", pacific), ("A3", pacific), ("T2", pacific), ("V6", pacific), ("V7", pacific),
                ("KH2", pacific), ("E5", pacific), ("T30", pacific)]),
]


def iota_lines():
    lines = []
    for code, count, places in IOTA_CONTINENTS:
        for n in range(1, count + 1):
            prefix, make = places[(n - 1) % len(places)]
            lines.append(f"{code}-{n:03d},{prefix},{make(n)}")
    return lines


def locator(lat, lon):
    """Six-character Maidenhead locator of a position."""
    lon += 180.0
    lat += 90.0
    a = chr(ord("A") + int(lon // 20)) + chr(ord("A") + int(lat // 10))
    b = str(int((lon % 20) // 2)) + str(int(lat % 10))
    c = chr(ord("A") + int((lon % 2) * 12)) + chr(ord("A") + int((lat % 1) * 24))
    return a + b + c


# WFF areas: prefix of the reference, DXCC, continent, a centre position and
# name parts in the country's language. The names are invented.
WFF_COUNTRIES = [
    ("DL", "DL", "EU", 51.0, 10.0, ["Naturpark {}", "Nationalpark {}", "Biosphärenreservat {}", "Großes Moor bei {}"],
     ["Hohe Heide", "Wattenhof", "Grünsand", "Kirchwald", "Lindenau", "Mühlental", "Sandhörn", "Eichberg"]),
    ("OZ", "OZ", "EU", 56.0, 9.5, ["{} Nationalpark", "{} Hede", "{} Plantage"],
     ["Skærbæk", "Ørnhøj", "Vesterå", "Blåvand Nord", "Fjordlund", "Hvidsten"]),
    ("LA", "LA", "EU", 61.0, 9.0, ["{} nasjonalpark", "{} naturreservat"],
     ["Sølvfjell", "Bjørnøy", "Kvitvatn", "Måkeskjær", "Lyngheia"]),
    ("SM", "SM", "EU", 60.0, 15.0, ["{} nationalpark", "{} naturreservat"],
     ["Björkskog", "Tärnsjö", "Hällmyren", "Gåsö", "Lillån"]),
    ("OH", "OH", "EU", 62.5, 25.5, ["{} kansallispuisto", "{} luonnonpuisto"],
     ["Kivijärvi", "Harjuniemi", "Lähdesuo", "Metsäkylä"]),
    ("F", "F", "EU", 46.5, 2.5, ["Parc naturel régional de {}", "Forêt de {}", "Réserve de {}"],
     ["Brévan", "Moréac", "Aubière", "Rochebrune", "Saint-Éloi", "Hérin"]),
    ("EA", "EA", "EU", 40.0, -3.5, ["Parque Natural de {}", "Paraje de {}", "Reserva de {}"],
     ["Peñasco", "Cañaveral", "Almadén", "Sierra Gaviota", "Valle Lobos"]),
    ("I", "I", "EU", 42.5, 12.5, ["Parco Nazionale {}", "Riserva Naturale {}"],
     ["Monte Lampara", "Valle dei Gabbiani", "Rocca Bianca", "Bosco Nero"]),
    ("ON", "ON", "EU", 50.6, 4.6, ["Natuurreservaat {}", "Réserve naturelle {}"],
     ["De Kempen Oost", "Hoge Venen Zuid", "Bois de Hérin"]),
    ("PA", "PA", "EU", 52.3, 5.5, ["Nationaal Park {}"], ["De Brakke Plas", "Duinen Noord", "Veenlanden"]),
    ("G", "G", "EU", 52.5, -1.5, ["{} Country Park", "{} Nature Reserve"],
     ["Thornby Moor", "Culver Down", "Marrow Heath", "Redcliff Woods"]),
    ("GM", "GM", "EU", 57.0, -4.5, ["{} National Nature Reserve"], ["Glen Corran", "Loch Ashbay", "Ben Saltney"]),
    ("9A", "9A", "EU", 45.0, 16.0, ["Park prirode {}"], ["Velika Stijena", "Crni Vrh"]),
    ("3A", "3A", "EU", 43.73, 7.42, ["Réserve marine {}"], ["du Rocher", "des Spélugues"]),
    ("4X", "4X", "AS", 31.5, 34.9, ["{} Nature Reserve"], ["Nahal Tzafon", "Har Kesem", "Ein Tamar"]),
    ("JA", "JA", "AS", 36.0, 138.0, ["{} Quasi-National Park"], ["Kurose Kogen", "Hanayama", "Minami Alps Nishi"]),
    ("K", "K", "NA", 39.0, -98.0, ["{} National Wildlife Refuge", "{} State Park"],
     ["Heron Lake", "Prairie Creek", "Cedar Bluff", "Osprey Point", "Pine Hollow"]),
    ("VE", "VE", "NA", 50.0, -85.0, ["{} Provincial Park", "Parc national de {}"],
     ["Kestrel Lake", "Lac Brévan", "Grey Owl Ridge"]),
    ("PY", "PY", "SA", -15.0, -47.0, ["Parque Nacional de {}"], ["Serra da Conceição", "São Brás", "Lagoa Azul"]),
    ("VK", "VK", "OC", -27.0, 134.0, ["{} National Park", "{} Conservation Park"],
     ["Gumtree Flat", "Wattle Creek", "Red Gorge", "Kookaburra Hill"]),
]


def wff_lines():
    lines = []
    for pfx, dxcc, cont, lat0, lon0, forms, stems in WFF_COUNTRIES:
        n = 0
        for f_i, form in enumerate(forms):
            for s_i, stem in enumerate(stems):
                if (f_i + s_i) % 2 and len(forms) > 1:
                    continue
                n += 1
                spread = 0.02 if dxcc == "3A" else 1.0  # Monaco is small
                lat = lat0 + math.sin(n * 1.7) * 1.9 * spread
                lon = lon0 + math.cos(n * 2.3) * 2.7 * spread
                iota = ""
                if dxcc in ("OZ", "LA", "EA", "I") and n % 4 == 0:
                    iota = {"OZ": "EU-029", "LA": "EU-036", "EA": "EU-080", "I": "EU-025"}[dxcc]
                low = form.lower()
                if any(w in low for w in ("nation", "nazional", "nasjonal", "kansallis")):
                    kind = "national park"
                elif any(w in low for w in ("reserv", "riserva")):
                    kind = "nature reserve"
                else:
                    kind = "protected area" if n % 2 else ""
                changed = f"2024-{(n % 12) + 1:02d}-{(n * 7) % 28 + 1:02d}"
                lines.append(",".join([f"{pfx}FF-{n:04d}", form.format(stem), dxcc, cont,
                                       locator(lat, lon), iota, kind, f"{lat:.4f}", f"{lon:.4f}", changed]))
    return lines


RDA_REGIONS = [
    ("Moscow Oblast", "MO", 14), ("Leningrad Oblast", "LO", 12), ("Saint Petersburg", "SP", 8),
    ("Arkhangelsk Oblast", "AR", 10), ("Karelia Republic", "KL", 9), ("Murmansk Oblast", "MU", 7),
    ("Novosibirsk Oblast", "NS", 11), ("Krasnoyarsk Krai", "KK", 12), ("Primorsky Krai", "PK", 10),
    ("Tatarstan Republic", "TA", 12), ("Sverdlovsk Oblast", "SV", 11), ("Kaliningrad Oblast", "KA", 8),
]

RDA_HEADS = ["Kras", "Bel", "Vol", "Zel", "Nov", "Star", "Ust", "Sos", "Lesn", "Kamen", "Ozer", "Rech",
             "Gor", "Sever", "Mol", "Polev"]
RDA_TAILS = ["nogorsk", "ozersk", "ovo", "insky", "yansk", "ograd", "evka", "omorsk", "ishche", "avino"]


def rda_lines():
    lines = ["Russian districts - English names", ""]
    k = 0
    for name, code, count in RDA_REGIONS:
        lines.append(f"{name} ({code})")
        for n in range(1, count + 1):
            k += 1
            town = pick(RDA_HEADS, k, 5) + pick(RDA_TAILS, k, 3)
            kind = "City of " + town if n % 5 == 0 else town + " District"
            lines.append(f"{code}-{n:02d} {kind}")
        lines.append("")
    return lines


def lamp_bmp(path, rgb):
    """A 16x16 24-bit picture of a round lamp on a light grey face."""
    size = 16
    face = (240, 240, 240)
    rim = tuple(c // 3 for c in rgb)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            d = math.hypot(dx, dy)
            if d > 7.0:
                c = face
            elif d > 6.0:
                c = rim
            else:
                # A highlight towards the upper left makes it read as a lamp.
                h = math.hypot(dx + 2.0, dy + 2.0)
                light = max(0.0, 1.0 - h / 4.0)
                c = tuple(min(255, int(v * 0.8 + 255 * light * 0.6)) for v in rgb)
            r, g, b = c
            row += bytes((b, g, r))
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))  # bottom row first; 48 bytes a row needs no padding
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "example")
    write_cp1252(os.path.join(out, "files", "iota.csv"), iota_lines())
    write_cp1252(os.path.join(out, "files", "wff.csv"), wff_lines())
    write_cp1252(os.path.join(out, "files", "rda_eng.txt"), rda_lines())
    lamp_bmp(os.path.join(out, "images", "green.bmp"), (40, 200, 60))
    lamp_bmp(os.path.join(out, "images", "red.bmp"), (220, 40, 40))


if __name__ == "__main__":
    main()
