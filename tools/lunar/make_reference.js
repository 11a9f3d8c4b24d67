#!/usr/bin/env node
// Writes the independent Chinese calendar reference that the lunar date tests
// compare against, from the npm package lunar-javascript (its own ephemeris and
// its own corrections for the years the published calendar deviates).
//
//   npm install --prefix /tmp/lunarref lunar-javascript@1.7.7
//   NODE_PATH=/tmp/lunarref/node_modules node tools/lunar/make_reference.js \
//       > foundation/tests/data/lunar_reference.txt
'use strict';
const { Solar, LunarYear } = require('lunar-javascript');

const pad = (n) => String(n).padStart(2, '0');
const out = [];
out.push('# Chinese calendar reference, written by tools/lunar/make_reference.js from lunar-javascript.');
out.push('# L <lunar year> <new year yyyy-mm-dd> <leap month, 0 none> <month lengths in order, the leap month after its namesake>');
for (let y = 1900; y <= 2050; y++) {
  const ly = LunarYear.fromYear(y);
  const months = ly.getMonthsInYear();
  const first = Solar.fromJulianDay(months[0].getFirstJulianDay());
  out.push(['L', y, first.toYmd(), ly.getLeapMonth(), ...months.map((m) => m.getDayCount())].join(' '));
}
out.push('# T <solar year> <day of month of the 24 solar terms from 小寒 to 冬至; terms 2k and 2k+1 fall in month k+1>');
for (let y = 1901; y <= 2050; y++) {
  // Entries 2..25 are 小寒 of this year to 冬至 of this year.
  const days = LunarYear.fromYear(y).getJieQiJulianDays().slice(2, 26).map((jd) => {
    const s = Solar.fromJulianDay(jd);
    if (s.getYear() !== y) throw new Error(`solar term outside ${y}`);
    return pad(s.getDay());
  });
  out.push(['T', y, ...days].join(' '));
}
process.stdout.write(out.join('\n') + '\n');
