/*
 * Checks the built-in sender curves and the parser for the fixed-width texts they can be written
 * in. The first test feeds the parser touching, blank and malformed fields; the second fills the
 * tables and samples single points of several inputs.
 */
#include "curves/SenderCurve.h"

#include <QTest>

using namespace curves;

class Tst_Standard_Curves : public QObject {
    Q_OBJECT
private slots:
    void fixed_width_fields()
    {
        // Fields are cut by position and not at spaces, so 95223206284 still splits into 952, 2320
        // and 6284 once the leading space of the first is counted.
        const auto temp = Parse_Fixed_Width("  55  76 106 197 426 95223206284", 4);
        QCOMPARE(QStringList(temp.begin(), temp.end()),
                 (QStringList{"55", "76", "106", "197", "426", "952", "2320", "6284"}));
        const auto oil = Parse_Fixed_Width("10341034 758 483 345 207  69   0", 4);
        QCOMPARE(oil[0], QStringLiteral("1034"));
        QCOMPARE(oil[1], QStringLiteral("1034"));
        // The text is 28 characters long, which fills seven fields of four and leaves the eighth
        // empty. The cut falls inside 0643.0, giving 064 and 3.0, and both lose their needless
        // zeros.
        const auto literals = Parse_Fixed_Width(" .5  0643.0     1.2.  7    9", 4);
        QCOMPARE(literals[0], QStringLiteral("0.5"));
        QCOMPARE(literals[1], QStringLiteral("64"));
        QCOMPARE(literals[2], QStringLiteral("3"));   // "3.0 "
        QCOMPARE(literals[3], QStringLiteral("0"));   // blank field
        QCOMPARE(literals[4], QStringLiteral("1.2"));  // a second point ends the number
        QCOMPARE(literals[7], QStringLiteral("0"));   // past the end of the text
    }

    void standard_tables()
    {
        Curve_Tables tables;
        StandCurve_Value(tables);
        const SenderCurve& datcon = tables.Curve(Curve_Input::OilIn, 4);
        QCOMPARE(QStringList(datcon.ReadingPoints.begin(), datcon.ReadingPoints.end()),
                 (QStringList{"1034", "1034", "758", "483", "345", "207", "69", "0"}));
        QCOMPARE(tables.Curve(Curve_Input::TemIn, 8).SignalPoints[4], QStringLiteral("64"));
        QCOMPARE(tables.Curve(Curve_Input::BA1In, 1).SignalPoints[1], QStringLiteral("0.5"));
        QCOMPARE(tables.Curve(Curve_Input::BA1In, 1).SignalPoints[7], QStringLiteral("3.5"));
        QCOMPARE(tables.Curve(Curve_Input::BA3In, 1).ReadingPoints[7], QStringLiteral("35"));
        QCOMPARE(tables.Curve(Curve_Input::TemIn, 4).SignalPoints[7], QStringLiteral("6284"));
        QCOMPARE(tables.Curve(Curve_Input::TemIn, 10).SignalPoints[0], QStringLiteral("100"));
        // Tables differ in length: this one has just entries 0 to 2, whereas the oil table is read
        // up to higher entries.
        QCOMPARE(static_cast<int>(tables.Table(Curve_Input::BA3In).size()), 3);
    }
};

QTEST_GUILESS_MAIN(Tst_Standard_Curves)
#include "tst_standard_curves.moc"
