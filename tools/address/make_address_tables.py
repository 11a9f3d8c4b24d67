#!/usr/bin/env python3
"""Writes share/Address/Divisions.txt and share/Address/Countries.txt.

Divisions: region-source.txt beside this script holds the province, city,
county and post-code rows of the public data set
https://github.com/sfyc23/China-zip-code-latitude-and-longitude
(resource/region.csv, MIT licence), copied without its longitude and
latitude columns and without the repeated rows that its name join made
(a county listed twice under one city with the same code). Its form: a line
"= province", then one line per city: the city's own row as "name code"
followed by "county code" pairs; a line with an odd number of words starts
with a city that has no row of its own.

Countries: the ISO 3166-1 list of Debian's iso-codes package with its
Simplified Chinese names, narrowed to the 192 member states of the United
Nations before 2011.

Run from the repository root: python3 tools/address/make_address_tables.py
"""

import gettext
import json
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
SHARE = HERE.parent.parent / "share" / "Address"

PROVINCES = [
    "北京市", "河北省", "山西省", "内蒙古自治区", "辽宁省", "吉林省", "黑龙江省", "上海市", "江苏省", "浙江省",
    "安徽省", "福建省", "山东省", "河南省", "江西省", "新疆维吾尔自治区", "宁夏回族自治区", "青海省", "甘肃省",
    "陕西省", "西藏自治区", "云南省", "贵州省", "四川省", "重庆市", "海南省", "广西壮族自治区", "广东省",
    "湖南省", "湖北省", "台湾", "天津市",
]
MUNICIPALITIES = {"北京市", "天津市", "上海市", "重庆市"}
# Prefectures that the data set names after one of their counties.
CITY_NAMES = {
    ("山东省", "牡丹区"): "菏泽市",
    ("贵州省", "兴义市"): "黔西南布依族苗族自治州",
    ("云南省", "墨江哈尼族自治县"): "普洱市",
    ("新疆维吾尔自治区", "阿图什市"): "克孜勒苏柯尔克孜自治州",
}
# The data set's group of Hong Kong, Macao and Taiwan; only Taiwan's rows are kept.
HK_MO_TW = "港澳台"
LEFT_OUT_COUNTIES = {"香港", "澳门"}


def post_code(province, code):
    # 999999 and codes like "890至896" stand for "unknown" in the data set.
    if province == "台湾":
        return code if re.fullmatch(r"\d{3}", code) else ""
    return code if re.fullmatch(r"\d{6}", code) and code != "999999" else ""


def read_divisions(path):
    rows = []
    province = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("= "):
            province = line[2:].strip()
            continue
        words = line.split()
        if province is None or not words:
            sys.exit(f"{path}:{number}: a city line before its province")
        city = words[0]
        pairs = words[1:] if len(words) % 2 else words
        for i in range(0, len(pairs), 2):
            rows.append((province, city, pairs[i], pairs[i + 1]))
    return rows


def divisions(rows):
    out = []
    seen = set()
    for province, city, county, code in rows:
        if province == HK_MO_TW:
            if county in LEFT_OUT_COUNTIES:
                continue
            province = city = "台湾"
        city = CITY_NAMES.get((province, city), city)
        if province in MUNICIPALITIES:
            short = province[:-1]
            city = short
            if county == province:
                county = short
        key = (province, city, county)
        if key in seen:
            continue
        seen.add(key)
        out.append((province, city, county, post_code(province, code)))
    missing = [p for p in PROVINCES if not any(r[0] == p for r in out)]
    extra = sorted({r[0] for r in out} - set(PROVINCES))
    if missing or extra:
        sys.exit(f"provinces missing {missing}, unknown {extra}")
    # Stable: cities and counties keep their order within a province.
    out.sort(key=lambda r: PROVINCES.index(r[0]))
    return out


UN_MEMBERS_BEFORE_2011 = set("""
AF AL DZ AD AO AG AR AM AU AT AZ BS BH BD BB BY BE BZ BJ BT BO BA BW BR BN BG BF BI CV KH CM CA CF TD CL CN CO
KM CG CR CI HR CU CY CZ KP CD DK DJ DM DO EC EG SV GQ ER EE SZ ET FJ FI FR GA GM GE DE GH GR GD GT GN GW GY HT
HN HU IS IN ID IR IQ IE IL IT JM JP JO KZ KE KI KW KG LA LV LB LS LR LY LI LT LU MG MW MY MV ML MT MH MR MU MX
FM MC MN ME MA MZ MM NA NR NP NL NZ NI NE NG MK NO OM PK PW PA PG PY PE PH PL PT QA KR MD RO RU RW KN LC VC WS
SM ST SA SN RS SC SL SG SK SI SB SO ZA ES LK SD SR SE CH SY TJ TH TL TG TO TT TN TR TM TV UG UA AE GB TZ US UY
UZ VU VE VN YE ZM ZW
""".split())
# Misspellings and formal names of the translation, as Chinese readers know the countries.
CN_NAMES = {
    "BO": "玻利维亚", "BW": "博茨瓦纳", "GT": "危地马拉", "KG": "吉尔吉斯斯坦", "KH": "柬埔寨", "LC": "圣卢西亚",
    "MT": "马耳他", "SM": "圣马力诺", "BD": "孟加拉国",
}


def countries(iso_json, zh_mo):
    entries = json.loads(iso_json.read_text(encoding="utf-8"))["3166-1"]
    with zh_mo.open("rb") as f:
        zh = gettext.GNUTranslations(f)
    out = []
    for entry in entries:
        code = entry["alpha_2"]
        if code not in UN_MEMBERS_BEFORE_2011:
            continue
        out.append((entry["name"], CN_NAMES.get(code, zh.gettext(entry["name"]))))
    if len(out) != len(UN_MEMBERS_BEFORE_2011):
        sys.exit(f"{len(out)} of {len(UN_MEMBERS_BEFORE_2011)} member states found")
    return out


def write(path, header, rows):
    with path.open("w", encoding="utf-8", newline="\n") as f:
        f.write(header + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


def main():
    rows = divisions(read_divisions(HERE / "region-source.txt"))
    write(SHARE / "Divisions.txt", "# province\tcity\tcounty\tpost code, grouped by province and city", rows)
    listed = countries(pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json"),
                       pathlib.Path("/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo"))
    write(SHARE / "Countries.txt", "# English name\tChinese name", listed)
    print(f"{len(rows)} divisions, {len(listed)} countries")


if __name__ == "__main__":
    main()
