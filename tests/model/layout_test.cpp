// Columns of the unknowns and rows of the equations for both resolutions.
#include "model/layout.hpp"

#include <gtest/gtest.h>

namespace eis {
namespace {

// One expected column: the unknown of the given block at the given node, for resolution n. The
// values follow column = block × n + node; for n = 27, block6 at node 26 is 6 × 27 + 26 = 188.
struct LandmarkColumn {
  int n;
  Unknown block;
  int node;
  int column;
};

const LandmarkColumn kLandmarkColumns[] = {
    {27, block0, 0, 0},      // electrolyte_conc at the separator_interface, electrode side
    {27, block6, 26, 188},   // the same point, separator side
    {27, block4, 26, 134},   // solid_potential at the collector_end
    {27, block5, 26, 161},
    {27, block11, 26, 323},  // last column before the outputs
    {25, block0, 24, 24},
    {25, block6, 24, 174},
    {25, block4, 24, 124},
    {25, block5, 24, 149},
    {25, block9, 1, 226},
    {25, block11, 0, 275},
};

TEST(Layout, ColumnsRunBlockByBlockThenTheOutputs) {
  for (const LandmarkColumn& t : kLandmarkColumns) {
    EXPECT_EQ(column(t.n, t.block, t.node), t.column) << "n = " << t.n << ", block " << t.block;
  }
  // Twelve blocks of n columns fill 0 to 12n − 1, so the two output columns come next: 324 and 325
  // for n = 27, 300 and 301 for n = 25.
  EXPECT_EQ(x_out_re_column(27), 324);
  EXPECT_EQ(x_out_im_column(27), 325);
  EXPECT_EQ(x_out_re_column(25), 300);
  EXPECT_EQ(x_out_im_column(25), 301);
}

TEST(Layout, PartnersPairRealAndImaginaryParts) {
  // Blocks pair as 2k and 2k + 1, and partner maps each member of a pair to the other, outputs
  // included.
  EXPECT_EQ(partner(block0), block1);
  EXPECT_EQ(partner(block5), block4);
  EXPECT_EQ(partner(block10), block11);
  EXPECT_EQ(partner(x_out_re), x_out_im);
  EXPECT_EQ(partner(x_out_im), x_out_re);
}

// One expected row index; the row is computed by interior_row or closing_row when the table is
// built.
struct LandmarkRow {
  int n;
  int row;
  int expected;
};

const LandmarkRow kLandmarkRows[] = {
    {27, interior_row(1, electrode_conc_eq_re), 0},
    {27, interior_row(16, electrode_conc_eq_re), 180},
    {27, interior_row(19, separator_conc_eq_re), 222},
    {27, interior_row(13, separator_potential_eq_im), 153},
    {27, interior_row(25, particle_eq_im), 299},
    {27, closing_row(27, counter_flux_bc_re), 300},
    {27, closing_row(27, interface_conc_value_re), 310},
    {27, closing_row(27, collector_current_bc_re), 318},
    {27, closing_row(27, particle_eq_re_first_node), 320},
    {27, closing_row(27, particle_eq_re_last_node), 321},
    {27, closing_row(27, particle_eq_im_first_node), 322},
    {27, closing_row(27, particle_eq_im_last_node), 323},
    {27, closing_row(27, output_rows_im), 325},
    {25, interior_row(23, particle_eq_im), 275},
    {25, closing_row(25, counter_flux_bc_re), 276},
    {25, closing_row(25, collector_current_bc_re), 294},
    {25, closing_row(25, particle_eq_re_last_node), 297},
    {25, closing_row(25, particle_eq_im_first_node), 298},
    {25, closing_row(25, output_rows_re), 300},
};

TEST(Layout, RowsRunNodeByNodeThenTheClosingRows) {
  // Interior node k (1 to n − 2) owns twelve rows from 12(k − 1), so the closing rows start at
  // 12(n − 2); for n = 25 collector_current_bc_re has offset 18, giving 276 + 18 = 294.
  for (const LandmarkRow& t : kLandmarkRows) EXPECT_EQ(t.row, t.expected) << "n = " << t.n;
  EXPECT_EQ(counter_flux_source_row(25), 276);
  EXPECT_EQ(collector_current_source_row(27), 318);
  // The last closing row is the last row of the system, so the rows and the 12n + 2 columns match
  // in count.
  EXPECT_EQ(closing_row(27, output_rows_im), system_order(27) - 1);
}

}  // namespace
}  // namespace eis
