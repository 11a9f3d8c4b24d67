#!/usr/bin/env python3
"""Computes the Chinese calendar for 1900-2050 and the 24 solar terms for
1901-2050 and writes foundation/LunarTable.inc.

Run by hand; its output is committed:

    /usr/bin/python3 tools/lunar/make_lunar_table.py > foundation/LunarTable.inc
    /usr/bin/python3 tools/lunar/make_lunar_table.py --check foundation/tests/data/lunar_reference.txt

Needs python3-ephem (Debian) for the Sun's apparent longitude (VSOP87) and for
Delta T. New moons follow Meeus, Astronomical Algorithms, chapter 49.

The rules, reckoned in China Standard Time (UTC+8, 120 degrees east):
- a month begins on the day of the new moon;
- the month that holds the winter solstice is the 11th;
- when 13 months lie between two 11th months, the first of them that holds no
  major solar term (a multiple of 30 degrees of solar longitude) is a leap
  month and repeats the number of the month before it.

The published tables keep what was printed in the years when the calendar was
reckoned otherwise; NEW_MOON_CORRECTIONS and TERM_CORRECTIONS below list every
place where they differ from the rules above, and the generated file repeats
the list. --check compares the result with an independent reference
(tools/lunar/make_reference.js) and names every difference.
"""

import datetime
import math
import sys

import ephem

CST = 8.0 / 24.0  # China Standard Time, days east of Greenwich
FIRST_LUNAR_YEAR = 1900  # lunar year 1900 still runs on 1 January 1901
LAST_LUNAR_YEAR = 2050
FIRST_TERM_YEAR = 1901
LAST_TERM_YEAR = 2050

TERM_NAMES = ["小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
              "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
              "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"]

# Where the published calendar differs from the rules reckoned at UTC+8.
# From 1912 to 1928 the calendar was reckoned for the meridian of Beijing, 14
# minutes behind UTC+8, so a new moon in the first minutes after midnight fell
# on the day before. It happened three times; each moves a month's first day:
# computed civil date of the new moon -> published first day of the month.
NEW_MOON_CORRECTIONS = {
    "1914-11-18": ("1914-11-17", "new moon 00:01:43 UTC+8, 23:47 Beijing time: "
                                 "the 11th month begins a day early"),
    "1916-02-04": ("1916-02-03", "new moon 00:05:16 UTC+8, 23:51 Beijing time: "
                                 "new year's day 1916 is 3 February"),
    "1920-11-11": ("1920-11-10", "new moon 00:04:49 UTC+8, 23:50 Beijing time: "
                                 "the 10th month begins a day early"),
}

# Solar terms: (year, term index) -> day of month in the published tables, and why.
TERM_CORRECTIONS = {
    (1951, 23): (23, "冬至 computed 23:59:57 UTC+8 on the 22nd, seconds from midnight "
                     "and within the uncertainty of Delta T; the tables give the 23rd"),
}


def corrections_text():
    lines = []
    for computed, (published, why) in sorted(NEW_MOON_CORRECTIONS.items()):
        lines.append("new moon %s -> %s: %s" % (computed, published, why))
    for (year, index), (day, why) in sorted(TERM_CORRECTIONS.items()):
        lines.append("%s %d -> day %d: %s" % (TERM_NAMES[index], year, day, why))
    return lines


def ephem_to_jd(d):
    return float(d) + 2415020.0


def jd_to_ephem(jd):
    return ephem.Date(jd - 2415020.0)


def civil_day(jd_ut):
    """Julian day number of the civil date in China Standard Time."""
    return math.floor(jd_ut + 0.5 + CST)


def jdn_to_date(jdn):
    return datetime.date.fromordinal(jdn - 1721425)


def date_to_jdn(date):
    return date.toordinal() + 1721425


# --- New moons (Meeus, chapter 49) -------------------------------------------

_PLANETARY = [
    (299.77, 0.107408, 0.000325), (251.88, 0.016321, 0.000165),
    (251.83, 26.651886, 0.000164), (349.42, 36.412478, 0.000126),
    (84.66, 18.206239, 0.000110), (141.74, 53.303771, 0.000062),
    (207.14, 2.453732, 0.000060), (154.84, 7.306860, 0.000056),
    (34.52, 27.261239, 0.000047), (207.19, 0.121824, 0.000042),
    (291.34, 1.844379, 0.000040), (161.72, 24.198154, 0.000037),
    (239.56, 25.513099, 0.000035), (331.55, 3.592518, 0.000023),
]


def new_moon_jde(k):
    """Dynamical time (JDE) of new moon number k, k = 0 in January 2000."""
    def rad(x):
        return math.radians(x % 360.0)

    t = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * t ** 2
           - 0.000000150 * t ** 3 + 0.00000000073 * t ** 4)
    e = 1 - 0.002516 * t - 0.0000074 * t ** 2
    m = rad(2.5534 + 29.10535670 * k - 0.0000014 * t ** 2 - 0.00000011 * t ** 3)
    mp = rad(201.5643 + 385.81693528 * k + 0.0107582 * t ** 2
             + 0.00001238 * t ** 3 - 0.000000058 * t ** 4)
    f = rad(160.7108 + 390.67050284 * k - 0.0016118 * t ** 2
            - 0.00000227 * t ** 3 + 0.000000011 * t ** 4)
    om = rad(124.7746 - 1.56375588 * k + 0.0020672 * t ** 2 + 0.00000215 * t ** 3)
    s = math.sin
    jde += (-0.40720 * s(mp) + 0.17241 * e * s(m) + 0.01608 * s(2 * mp)
            + 0.01039 * s(2 * f) + 0.00739 * e * s(mp - m) - 0.00514 * e * s(mp + m)
            + 0.00208 * e * e * s(2 * m) - 0.00111 * s(mp - 2 * f)
            - 0.00057 * s(mp + 2 * f) + 0.00056 * e * s(2 * mp + m)
            - 0.00042 * s(3 * mp) + 0.00042 * e * s(m + 2 * f)
            + 0.00038 * e * s(m - 2 * f) - 0.00024 * e * s(2 * mp - m)
            - 0.00017 * s(om) - 0.00007 * s(mp + 2 * m) + 0.00004 * s(2 * mp - 2 * f)
            + 0.00004 * s(3 * m) + 0.00003 * s(mp + m - 2 * f)
            + 0.00003 * s(2 * mp + 2 * f) - 0.00003 * s(mp + m + 2 * f)
            + 0.00003 * s(mp - m + 2 * f) - 0.00002 * s(mp - m - 2 * f)
            - 0.00002 * s(3 * mp + m) + 0.00002 * s(4 * mp))
    for i, (a0, a1, amp) in enumerate(_PLANETARY):
        arg = a0 + a1 * k - (0.009173 * t ** 2 if i == 0 else 0.0)
        jde += amp * math.sin(rad(arg))
    return jde


def new_moon_ut(k):
    jde = new_moon_jde(k)
    return jde - ephem.delta_t(jd_to_ephem(jde)) / 86400.0


def new_moons(first_year, last_year):
    """UT Julian dates of every new moon from first_year to last_year."""
    k0 = math.floor((first_year - 2000) * 12.3685) - 1
    k1 = math.ceil((last_year + 1 - 2000) * 12.3685) + 1
    return [new_moon_ut(k) for k in range(k0, k1 + 1)]


# --- Solar terms --------------------------------------------------------------

def sun_longitude(jd_ut):
    """Apparent geocentric ecliptic longitude of the Sun, degrees of date."""
    d = jd_to_ephem(jd_ut)
    sun = ephem.Sun(d)
    ecl = ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d), epoch=d)
    return math.degrees(ecl.lon)


def solar_term_ut(year, index):
    """UT Julian date of solar term index (0 = 小寒 ... 23 = 冬至) of a year."""
    target = (285.0 + 15.0 * index) % 360.0
    jd = date_to_jdn(datetime.date(year, 1, 6)) + 15.2184 * index
    for _ in range(50):
        delta = (target - sun_longitude(jd) + 180.0) % 360.0 - 180.0
        jd += delta / 0.9856
        if abs(delta) < 1e-7:
            break
    return jd


# --- The calendar -------------------------------------------------------------

def compute():
    terms = {}  # (year, index) -> UT Julian date
    for year in range(FIRST_LUNAR_YEAR - 1, LAST_LUNAR_YEAR + 2):
        for index in range(24):
            terms[(year, index)] = solar_term_ut(year, index)

    term_days = {}
    for key, jd in terms.items():
        day = civil_day(jd)
        if key in TERM_CORRECTIONS:
            fixed, _ = TERM_CORRECTIONS[key]
            corrected = date_to_jdn(datetime.date(key[0], key[1] // 2 + 1, fixed))
            assert abs(corrected - day) == 1, ("stale correction", key)
            day = corrected
        term_days[key] = day

    moons = []
    applied = set()
    for jd in new_moons(FIRST_LUNAR_YEAR - 2, LAST_LUNAR_YEAR + 1):
        day = civil_day(jd)
        iso = jdn_to_date(day).isoformat()
        if iso in NEW_MOON_CORRECTIONS:
            applied.add(iso)
            day = date_to_jdn(datetime.date.fromisoformat(NEW_MOON_CORRECTIONS[iso][0]))
        moons.append(day)
    moons.sort()
    assert applied == set(NEW_MOON_CORRECTIONS), ("stale correction", set(NEW_MOON_CORRECTIONS) - applied)

    major_days = sorted(d for (y, i), d in term_days.items() if i % 2 == 1)

    def month_holding(day):
        return max(m for m in moons if m <= day)

    eleventh = {y: month_holding(term_days[(y, 23)])
                for y in range(FIRST_LUNAR_YEAR - 1, LAST_LUNAR_YEAR + 2)}

    months = []  # (first day, number, leap)
    for y in range(FIRST_LUNAR_YEAR, LAST_LUNAR_YEAR + 2):
        starts = [m for m in moons if eleventh[y - 1] <= m <= eleventh[y]]
        count = len(starts) - 1
        assert count in (12, 13), (y, count)
        leap_at = None
        if count == 13:
            for i in range(count):
                if not any(starts[i] <= d < starts[i + 1] for d in major_days):
                    leap_at = i
                    break
        number = 10
        for i in range(count):
            if i == leap_at:
                months.append((starts[i], number, True))
            else:
                number = number % 12 + 1
                months.append((starts[i], number, False))
    months.append((eleventh[LAST_LUNAR_YEAR + 1], 11, False))

    years = {}
    year = None
    for i in range(len(months) - 1):
        first, number, leap = months[i]
        if number == 1 and not leap:
            year = jdn_to_date(first).year
            years[year] = {"new_year": first, "leap": 0, "lengths": []}
        if year is None or year > LAST_LUNAR_YEAR:
            continue
        entry = years[year]
        if leap:
            entry["leap"] = number
        entry["lengths"].append(months[i + 1][0] - first)

    solar_terms = {}
    for y in range(FIRST_TERM_YEAR, LAST_TERM_YEAR + 1):
        solar_terms[y] = [jdn_to_date(term_days[(y, i)]).day for i in range(24)]
    return years, solar_terms, terms, moons


# --- Output -------------------------------------------------------------------

def encode_year(entry):
    leap = entry["leap"]
    lengths = list(entry["lengths"])
    word = 0
    if leap:
        if lengths.pop(leap) == 30:
            word |= 1 << 4
        word |= leap
    assert len(lengths) == 12
    for month, length in enumerate(lengths, start=1):
        assert length in (29, 30)
        if length == 30:
            word |= 1 << (4 + month)
    new_year = jdn_to_date(entry["new_year"])
    offset = (new_year - datetime.date(new_year.year, 1, 1)).days
    assert 0 <= offset < 64
    word |= offset << 17
    return word


def write_table(years, solar_terms, out):
    w = out.write
    w("// Generated by tools/lunar/make_lunar_table.py; do not edit.\n")
    w("// Chinese calendar for the lunar years %d-%d and the 24 solar terms for %d-%d,\n"
      % (FIRST_LUNAR_YEAR, LAST_LUNAR_YEAR, FIRST_TERM_YEAR, LAST_TERM_YEAR))
    w("// reckoned in China Standard Time and checked against published tables.\n")
    w("// Where the published tables depart from the astronomical rules:\n")
    for line in corrections_text():
        w("//   %s\n" % line)
    w("\n")
    w("// One word per lunar year:\n")
    w("//   bits 0-3    the leap month (0: none); it follows the month of that number\n")
    w("//   bit 4       the leap month has 30 days\n")
    w("//   bit 4+m     month m (1 to 12) has 30 days, else 29\n")
    w("//   bits 17-22  the first day of the year, as days after 1 January\n")
    w("constexpr int kLunarTableFirstYear = %d;\n" % FIRST_LUNAR_YEAR)
    w("constexpr int kLunarTableLastYear = %d;\n" % LAST_LUNAR_YEAR)
    w("constexpr quint32 kLunarYears[] = {\n")
    for y in range(FIRST_LUNAR_YEAR, LAST_LUNAR_YEAR + 1):
        entry = years[y]
        ny = jdn_to_date(entry["new_year"])
        leap = " leap %d" % entry["leap"] if entry["leap"] else ""
        w("    0x%06x, // %d %02d-%02d%s\n" % (encode_year(entry), y, ny.month, ny.day, leap))
    w("};\n\n")

    base = [min(solar_terms[y][i] for y in solar_terms) for i in range(24)]
    for i in range(24):
        assert max(solar_terms[y][i] for y in solar_terms) - base[i] < 16
    w("// Solar term i (0 = 小寒 ... 23 = 冬至) falls in month i / 2 + 1 on day\n")
    w("// kSolarTermBaseDay[i] + a nibble of kSolarTermDays; term 2k in the low\n")
    w("// nibble of byte k, term 2k+1 in the high one.\n")
    w("constexpr int kSolarTermFirstYear = %d;\n" % FIRST_TERM_YEAR)
    w("constexpr int kSolarTermLastYear = %d;\n" % LAST_TERM_YEAR)
    w("constexpr quint8 kSolarTermBaseDay[24] = {%s};\n" % ", ".join(str(b) for b in base))
    w("constexpr quint8 kSolarTermDays[][12] = {\n")
    for y in range(FIRST_TERM_YEAR, LAST_TERM_YEAR + 1):
        days = solar_terms[y]
        packed = [(days[2 * k] - base[2 * k]) | ((days[2 * k + 1] - base[2 * k + 1]) << 4)
                  for k in range(12)]
        w("    {%s}, // %d\n" % (", ".join("0x%02x" % b for b in packed), y))
    w("};\n")


def read_reference(path):
    years, terms = {}, {}
    for line in open(path, encoding="utf-8"):
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        if parts[0] == "L":
            years[int(parts[1])] = {
                "new_year": date_to_jdn(datetime.date.fromisoformat(parts[2])),
                "leap": int(parts[3]),
                "lengths": [int(x) for x in parts[4:]],
            }
        elif parts[0] == "T":
            terms[int(parts[1])] = [int(x) for x in parts[2:]]
    return years, terms


def fmt_cst(jd_ut):
    d = jd_to_ephem(jd_ut + CST)
    return str(d)


def check(years, solar_terms, terms, path):
    ref_years, ref_terms = read_reference(path)
    differences = 0
    for y in range(FIRST_LUNAR_YEAR, LAST_LUNAR_YEAR + 1):
        if years[y] != ref_years.get(y):
            differences += 1
            print("lunar year %d: computed %s, reference %s" % (y, years[y], ref_years.get(y)))
    for y in range(FIRST_TERM_YEAR, LAST_TERM_YEAR + 1):
        for i in range(24):
            if solar_terms[y][i] != ref_terms[y][i]:
                differences += 1
                print("%s %d: computed day %d (%s UTC+8), reference day %d"
                      % (TERM_NAMES[i], y, solar_terms[y][i], fmt_cst(terms[(y, i)]),
                         ref_terms[y][i]))
    print("%d differences" % differences)
    return differences == 0


def main(argv):
    years, solar_terms, terms, _ = compute()
    if len(argv) == 3 and argv[1] == "--check":
        return 0 if check(years, solar_terms, terms, argv[2]) else 1
    write_table(years, solar_terms, sys.stdout)
    for line in corrections_text():
        print("corrected: " + line, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
