// Constants recorded at single positions of the two builds' systems, with the
// recorded factor of their column: divided by the factor they give the rule
// constants of the row tables, and the factors formed at the reference
// operating point reproduce them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "model/coefficient_templates.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"

namespace eis {
namespace {

using enum Template;

// One recorded position of a build's system: `n` picks the build (27 or 25 nodes), `row` and
// `column` locate the entry, and `tmpl` is the template the unscaled model must carry there. The
// first test divides `c` by `factor` to recover the rule constants, and `factor_accuracy` widens
// its tolerance. The second test compares `c` itself with the scaled model.
struct RecordedEntry {
  // Only 27 selects the 27-node models in the fixture; any other value reads the 25-node ones.
  int n;
  int row;
  int column;
  Template tmpl;
  std::array<double, 4> c;  // the constants of the position (unused ones 0)
  double factor;            // the recorded factor of the column; 0 when none is
  double factor_accuracy;   // relative accuracy of the recorded factor
};

constexpr double kFull = 1e-12;  // factor recorded to 16 digits, or exact
// Worked number: a 10-digit factor such as 0.003574598343 can be off by half a unit in its last
// digit, 5e-13, which is about 1.4e-10 of the factor and fits under 2e-10.
constexpr double kTen = 2e-10;   // factor recorded to 10 digits
constexpr double kTwelve = 2e-11;  // factor recorded to 12 digits

// clang-format off
const RecordedEntry kRecordedEntries[] = {
    // 27 nodes: electrode_region interior rows (nodes 1, 2, 12 and 19).
    {27, 0, 28, T1, {0.01271736769984799}, 0.0020240319325480383, kFull},
    {27, 0, 55, T2, {-3.60837142169838e-05}, -1e-4, kFull},
    {27, 1, 55, T3, {-1.95358503441282e-08}, -1e-4, kFull},
    {27, 2, 55, T6, {-3.48160933365412}, -1e-4, kFull},
    {27, 3, 55, T7, {0.0018849555921539}, -1e-4, kFull},
    {27, 3, 136, T12, {-416.0219939488755, 87.46942981674593}, 0.002512327531157683, kFull},
    {27, 4, 54, T14, {-12.667466290114}, -1e-4, kFull},
    {27, 4, 55, T15, {16.5592260081306, 3.48160933365412}, -1e-4, kFull},
    {27, 5, 55, T7, {0.0018849555921539}, -1e-4, kFull},
    {27, 13, 83, T2, {-3.60837142169835e-05}, -1e-4, kFull},
    {27, 17, 83, T15, {2.12950238180463, 3.48160933365409}, -1e-4, kFull},
    {27, 132, 309, T5, {0.10179027848468}, 0.5, kFull},
    {27, 216, 289, T4, {-0.10179027848468}, 0.5, kFull},
    {27, 218, 289, T10, {-9821.4386001513}, 0.5, kFull},
    {27, 220, 289, T10, {9821.4386001513}, 0.5, kFull},
    // 27 nodes: separator_region interior rows (nodes 1, 13 and 19).
    {27, 6, 162, T16, {452.8109981932145}, 0, 0},
    {27, 153, 256, T19, {0.000871999999999972}, -1e-6, kFull},
    {27, 222, 181, T16, {-4.669023505766143}, 0, 0},
    {27, 222, 208, T17, {0.01275195579647383}, 0, 0},
    {27, 223, 181, T17, {-0.01828634649957399}, 0, 0},
    // 27 nodes: particle rows (node 19 and the end nodes).
    {27, 227, 316, T21, {-16.55707310481942, 16.55707310481942, 9.341328179777795, 1.123566054820522}, 16.55707310481942, kFull},
    {27, 320, 54, T20, {-1.20279047389945e-05}, -1e-4, kFull},
    {27, 320, 270, T21, {-70.30524809521951, 70.30524809521951, 39.66548864406344, 4.770927188364632}, 70.30524809521951, kFull},
    {27, 320, 297, T22, {-303.6198209234529, 303.6198209234529, 171.2991403236466, 20.60369741684473}, 303.6198209234529, kFull},
    {27, 322, 270, T23, {70.30524809521951, 70.30524809521951, 39.66548864406344, 4.770927188364632}, 70.30524809521951, kFull},
    {27, 323, 296, T23, {0.5, 0.5, 0.282094791773878, 0.0339300928282269}, 0.5, kFull},
    // 27 nodes: boundary, interface and output rows.
    {27, 300, 162, T24, {-2.327063305894381}, 0, 0},
    {27, 300, 188, T24, {-0.002781945856305868}, 0.002781945856305898, kFull},
    {27, 302, 216, T25, {9.99999999999997e-07}, -1e-6, kFull},
    {27, 304, 0, T26, {1.811046752455151}, 0.002781945856305898, kFull},
    {27, 304, 188, T24, {1.811046752455123}, 0.002781945856305898, kFull},
    {27, 306, 54, T27, {0.0651000000000002}, -1e-4, kFull},
    {27, 306, 216, T28, {1.00000000000001e-06}, -1e-6, kFull},
    {27, 308, 108, T25, {2.30397985032271}, 0, 0},
    {27, 309, 135, T25, {1.635525254412226}, 0, 0},
    {27, 310, 0, T29, {-0.002781945856305898}, 0.002781945856305898, kFull},
    {27, 310, 188, T29, {0.002781945856305898}, 0.002781945856305898, kFull},
    {27, 312, 54, T25, {-9.99999999999997e-05}, -1e-4, kFull},
    {27, 312, 242, T25, {0.0004703184617869061}, -0.0004703184617869061, kFull},
    {27, 313, 269, T25, {1e-06}, -1e-6, kFull},
    {27, 318, 134, T25, {2.307534217338352}, -0.003544599412194122, kFull},
    {27, 319, 161, T25, {1.634932972961766}, 0.002511417777207033, kFull},
    {27, 324, 134, T25, {-35.44599412194122}, -0.003544599412194122, kFull},
    {27, 324, 324, T25, {35.44599412194122}, 0.003544599412194122, kFull},
    {27, 325, 161, T25, {25.11417777207033}, 0.002511417777207033, kFull},
    {27, 325, 325, T25, {25.11417777207033}, 0.002511417777207033, kFull},

    // 25 nodes: electrode_region interior rows of node 10.
    {25, 108, 10, T0, {-2.047407206993164}, 0.002567721190698537, kFull},
    {25, 108, 35, T1, {0.005416612389004972}, 0.0008620806365229415, kFull},
    {25, 108, 85, T3, {2.967310886562677e-07}, -0.001518905414554728, kFull},
    {25, 108, 260, T4, {-15.76850674317745}, 77.45585815226258, kFull},
    {25, 109, 10, T1, {-0.01613346805833072}, 0.002567721190698537, kFull},
    {25, 109, 135, T2, {0.0009063503659649119}, 0.0025117989808774257, kFull},
    {25, 109, 285, T4, {-3.941418183226091}, 19.36048433062924, kFull},
    {25, 110, 60, T6, {-130.7566255048829}, -0.0037556374932982213, kFull},
    {25, 110, 109, T8, {-1.755753596888096}, -0.0035400623125501195, kFull},
    {25, 110, 110, T9, {2.822997001378385, 123.2633856748378}, -0.0035404140402354773, kFull},
    {25, 110, 285, T11, {380295.6162449362}, 19.36048433062924, kFull},
    {25, 111, 85, T6, {52.88235268251457}, -0.001518905414554728, kFull},
    {25, 111, 110, T7, {-0.0667352324368195}, -0.0035404140402354773, kFull},
    {25, 111, 135, T12, {-2.002816876924124, 87.45102776085653}, 0.0025117989808774257, kFull},
    {25, 112, 10, T13, {-0.0003528380718426549}, 0.002567721190698537, kFull},
    {25, 112, 60, T15, {2.994608331499045, 130.7566255048829}, -0.0037556374932982213, kFull},
    {25, 112, 110, T6, {-123.2633856748378}, -0.0035404140402354773, kFull},
    {25, 113, 85, T15, {1.211119767895923, 52.88235268251457}, -0.001518905414554728, kFull},
    {25, 113, 135, T6, {-87.45102776085653}, 0.0025117989808774257, kFull},
    {25, 113, 260, T11, {1521455.910128964}, 77.45585815226258, kFull},
    // 25 nodes: separator_region interior rows of the middle node 12.
    {25, 138, 150, T16, {-0.05531084951881605}, 0.003574598343, kTen},
    {25, 138, 161, T16, {1.461410600132633}, 0.003229362240, kTen},
    {25, 138, 162, T16, {-2.354858786915538}, 0.003176518148, kTen},
    {25, 138, 174, T16, {-0.04304590111271533}, 0.002781946185, kTen},
    {25, 138, 187, T17, {0.0127841764641147}, 0.002034664878, kTen},
    {25, 139, 162, T17, {-0.01995865215435761}, 0.003176518148, kTen},
    {25, 139, 187, T16, {-1.508364895944445}, 0.002034664878, kTen},
    {25, 140, 150, T18, {-9.531945296245825e-06}, 0.003574598343, kTen},
    {25, 140, 162, T18, {-0.0004058224621848691}, 0.003176518148, kTen},
    {25, 140, 200, T19, {1.5473304748534e-05}, -1e-6, kFull},
    {25, 140, 212, T19, {0.1743738742042058}, -0.0002352165569, kTen},
    {25, 141, 187, T18, {-0.0002599427020195899}, 0.002034664878, kTen},
    {25, 141, 237, T19, {0.000741333333333342}, -1e-6, kFull},
    // 25 nodes: particle rows of node 15 and of the end nodes.
    {25, 178, 65, T20, {-0.0004607315819479166}, -0.0038305223723149786, kFull},
    {25, 178, 115, T20, {0.0004260940550956232}, -0.003542545974065011, kFull},
    {25, 178, 265, T21, {-15.60946999540706, 15.60946999540706, 8.806700376109875, 1.059261531887166}, 15.60946999540706, kFull},
    {25, 178, 290, T22, {-17.53341709266524, 17.53341709266524, 9.89217128767988, 1.189820939100302}, 17.53341709266524, kFull},
    {25, 179, 90, T20, {-0.0002925290154115634}, -0.0024320862341317383, kFull},
    {25, 179, 140, T20, {0.0003020785227953043}, 0.0025114808385201595, kFull},
    {25, 179, 265, T23, {15.60946999540706, 15.60946999540706, 8.806700376109875, 1.059261531887166}, 15.60946999540706, kFull},
    {25, 179, 290, T21, {-17.53341709266524, 17.53341709266524, 9.89217128767988, 1.189820939100302}, 17.53341709266524, kFull},
    {25, 296, 50, T20, {-1.20279047389945e-05}, -1e-4, kFull},
    {25, 296, 100, T20, {0.0004256843391139454}, -0.003539139595393342, kFull},
    {25, 296, 250, T21, {-70.30525182966663, 70.30525182966663, 39.66549075099972, 4.770927441784921}, 70.30525182966663, kFull},
    {25, 296, 275, T22, {-303.6198256002388, 303.6198256002388, 171.299142962241, 20.60369773421235}, 303.6198256002388, kFull},
    {25, 297, 74, T20, {-0.0004464762025368169}, -0.003712003147891096, kFull},
    {25, 297, 124, T20, {0.0004263410455395632}, -0.003544599452615918, kFull},
    {25, 297, 274, T21, {-0.5, 0.5, 0.282094791773878, 0.0339300928282269}, 0.5, kFull},
    {25, 297, 299, T22, {-15.34332848265123, 15.34332848265123, 8.65654610686342, 1.041201119420669}, 15.34332848265123, kFull},
    {25, 298, 75, T20, {-4.486475178129268e-08}, -3.730055463096663e-07, kFull},
    {25, 298, 125, T20, {0.000302180376774582}, 0.0025123276525038747, kFull},
    {25, 298, 250, T23, {70.30525182966663, 70.30525182966663, 39.66549075099972, 4.770927441784921}, 70.30525182966663, kFull},
    {25, 298, 275, T21, {-303.6198256002388, 303.6198256002388, 171.299142962241, 20.60369773421235}, 303.6198256002388, kFull},
    {25, 299, 99, T20, {-0.0003143358358743981}, -0.0026133881394597457, kFull},
    {25, 299, 149, T20, {0.0003020709465914126}, 0.002511417849960997, kFull},
    {25, 299, 274, T23, {0.5, 0.5, 0.282094791773878, 0.0339300928282269}, 0.5, kFull},
    {25, 299, 299, T21, {-15.34332848265123, 15.34332848265123, 8.65654610686342, 1.041201119420669}, 15.34332848265123, kFull},
    // 25 nodes: boundary, interface and output rows.
    {25, 276, 150, T24, {-1.976752883820845}, 0.00357459834326, kTwelve},
    {25, 276, 151, T24, {2.190185378072654}, 0.00357250697881, kTwelve},
    {25, 276, 174, T24, {-0.002781946184882884}, 0.00278194618488, kTwelve},
    {25, 277, 175, T24, {-1.126810833877146}, 0.00203763261099, kTwelve},
    {25, 278, 200, T25, {1e-06}, -1e-6, kFull},
    {25, 279, 225, T25, {1e-06}, -1e-6, kFull},
    {25, 280, 0, T26, {1.538416240240225}, 0.00278194618488, kTwelve},
    {25, 280, 150, T24, {0.003574598343256462}, 0.00357459834326, kTwelve},
    {25, 280, 174, T24, {1.538416240240211}, 0.00278194618488, kTwelve},
    {25, 281, 25, T26, {1.120498752712807}, 0.00202621835934, kTwelve},
    {25, 282, 50, T27, {0.0553000000000003}, -1e-4, kFull},
    {25, 282, 51, T27, {-0.0613066787850655}, -1e-4, kFull},
    {25, 282, 224, T28, {0.2600861138067195}, -0.000470318469813, kTwelve},
    {25, 283, 249, T28, {0.000552999999999997}, -1e-6, kFull},
    {25, 284, 100, T25, {1.957144196252516}, -0.00353913959539, kTwelve},
    {25, 285, 125, T25, {1.389317191834644}, 0.0025123276525, kTwelve},
    {25, 286, 0, T29, {-0.002781946184882856}, 0.002781946184882856, kFull},
    {25, 286, 174, T29, {0.002781946184882856}, 0.002781946184882856, kFull},
    {25, 287, 25, T29, {-0.002026218359335991}, 0.002026218359335991, kFull},
    {25, 287, 199, T29, {0.002026218359335991}, 0.002026218359335991, kFull},
    {25, 288, 50, T25, {-0.0001}, -1e-4, kFull},
    {25, 288, 224, T25, {0.0004703184698132385}, -0.0004703184698132385, kFull},
    {25, 289, 75, T25, {-3.730055463096663e-07}, -3.730055463096663e-07, kFull},
    {25, 289, 249, T25, {1e-06}, -1e-6, kFull},
    {25, 290, 24, T29, {1.248585825082099}, 0.00225784055169, kTwelve},
    {25, 291, 49, T29, {1.623801078774335}, 0.00293634914787, kTwelve},
    {25, 292, 50, T25, {9.99999999999991e-05}, -1e-4, kFull},
    {25, 292, 74, T25, {2.052737740783751}, -0.00371200314789, kTwelve},
    {25, 293, 99, T25, {1.445203641121225}, -0.00261338813946, kTwelve},
    {25, 294, 124, T25, {1.960163497296589}, -0.00354459945262, kTwelve},
    {25, 295, 149, T25, {1.388814071028424}, 0.00251141784996, kTwelve},
    {25, 300, 124, T25, {-35.44599452615918}, -0.003544599452615918, kFull},
    {25, 300, 300, T25, {35.44599452615918}, 0.003544599452615918, kFull},
    {25, 301, 149, T25, {25.11417849960997}, 0.002511417849960997, kFull},
    {25, 301, 301, T25, {25.11417849960997}, 0.002511417849960997, kFull},
};
// clang-format on

// block9 nodes 1 to 6 hold values of 1e-12 to 1e-8 that come from pure
// cancellation; their factors are not compared.
bool cancellation_column(int n, int column_index) {
  // The range is inclusive at both ends, from the column of block9 node 1 to that of node 6 in
  // build n. Only the second test skips these positions. There a relative tolerance on values that
  // are pure rounding noise would mean nothing. The first test still checks their templates and
  // rule constants.
  return column_index >= column(n, block9, 1) && column_index <= column(n, block9, 6);
}

// This is a linear scan that returns the first entry matching both row and column, or nullptr when
// the position is absent. The pointer refers into `model.entries` and stays usable only while that
// vector is not changed.
const Entry* find_entry(const Model& model, int row, int column_index) {
  for (const Entry& e : model.entries) {
    if (e.row == row && e.column == column_index) return &e;
  }
  return nullptr;
}

// Both builds are assembled once for the whole suite, and every test reads the same models. The
// unscaled model holds the raw rule constants of the row tables. The scaled model holds the
// constants formed with the reference column factors.
class BuildConstants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The loop fills both slots of each build, so every accessor below finds a value once the
    // suite has started.
    for (const int n : {27, 25}) {
      // A unit column scale multiplies every column by 1, so each entry's constants are exactly
      // the rule constants that the first test recovers as c / factor.
      unscaled(n) = make_model(make_model_tables(n), unit_column_scale(n));
      // The scale pair is chosen only by build: 27 takes the 27-node pair, and 25 takes the
      // 25-node pair.
      scaled(n) = make_reference_scaled_model(n, n == 27 ? kModel27ScalePair : kModel25ScalePair);
    }
  }
  // These return references, so SetUpTestSuite can assign through them, and the tests dereference
  // the optional they hand back.
  static std::optional<Model>& unscaled(int n) { return n == 27 ? unscaled27_ : unscaled25_; }
  static std::optional<Model>& scaled(int n) { return n == 27 ? scaled27_ : scaled25_; }

  // The models are held in std::optional so they can stay empty until SetUpTestSuite builds them.
  // No teardown resets them, so they live until the program ends.
  static std::optional<Model> unscaled27_, unscaled25_, scaled27_, scaled25_;
};
std::optional<Model> BuildConstants::unscaled27_;
std::optional<Model> BuildConstants::unscaled25_;
std::optional<Model> BuildConstants::scaled27_;
std::optional<Model> BuildConstants::scaled25_;

// c / factor is the rule constant of the position in the row tables (the
// unscaled model holds the rule constants themselves), for every constant of
// the template, with the template of the table.
TEST_F(BuildConstants, DividedByTheirFactorGiveTheRuleConstantsOfTheTables) {
  // The loop runs over both builds' records in table order. A position missing from the model ends
  // the whole test at the ASSERT, and the records after it go unchecked.
  for (const RecordedEntry& t : kRecordedEntries) {
    // The trace adds the build, row and column to every failure raised in this iteration.
    SCOPED_TRACE(::testing::Message() << "n = " << t.n << ", row " << t.row << ", column " << t.column);
    const Entry* e = find_entry(*unscaled(t.n), t.row, t.column);
    ASSERT_NE(e, nullptr);
    // The template is compared for every record, including those without a factor.
    EXPECT_EQ(e->tmpl, t.tmpl);
    // A zero factor means the column has no recorded factor, so only the template can be checked,
    // and the division below is never reached with zero.
    if (t.factor == 0.0) continue;
    // Only as many constants as the template uses are compared, so the zero padding in `c` is
    // never divided.
    for (int i = 0; i < template_constant_count(t.tmpl); ++i) {
      // Worked number: the record at 27 nodes, row 0, column 55 gives -3.60837142169838e-05 /
      // -1e-4 = 0.360837142169838, the value the unscaled table must hold.
      const double rule = t.c[static_cast<std::size_t>(i)] / t.factor;
      const double mine = e->c[static_cast<std::size_t>(i)];
      // The tolerance is relative to the table value. `factor_accuracy` covers the rounding of the
      // recorded factor, and the 5e-13 floor covers the 16-digit rounding of the recorded constant
      // and of the division. A table value of exactly 0 would demand exact equality.
      EXPECT_NEAR(rule, mine, (t.factor_accuracy + 5e-13) * std::fabs(mine)) << "constant " << i + 1;
    }
  }
}

// The factors formed at the reference operating point give the recorded
// constants to the accuracy of the solve that formed the recorded tables.
TEST_F(BuildConstants, FollowFromTheFactorsFormedAtTheReferencePoint) {
  // Records with a zero factor are compared here too, because the scaled model forms every
  // column's constants whether or not a factor was recorded.
  for (const RecordedEntry& t : kRecordedEntries) {
    // This skips the block9 node 1 to 6 columns of the record's own build.
    if (cancellation_column(t.n, t.column)) continue;
    SCOPED_TRACE(::testing::Message() << "n = " << t.n << ", row " << t.row << ", column " << t.column);
    // The position is looked up in the scaled model of the record's build, which SetUpTestSuite
    // has already built.
    const Entry* e = find_entry(*scaled(t.n), t.row, t.column);
    ASSERT_NE(e, nullptr);
    // The template is not compared again here because the first test covers it, and the count
    // still comes from the recorded template.
    for (int i = 0; i < template_constant_count(t.tmpl); ++i) {
      const double recorded = t.c[static_cast<std::size_t>(i)];
      // A relative tolerance of 2e-5 is far wider than any factor accuracy. It bounds how closely
      // the reference-point factors reproduce the recorded ones. A recorded 0 would need an exact
      // 0.
      EXPECT_NEAR(e->c[static_cast<std::size_t>(i)], recorded, 2e-5 * std::fabs(recorded)) << "constant " << i + 1;
    }
  }
}

}  // namespace
}  // namespace eis
