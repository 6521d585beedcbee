#pragma once
// Layout of the half-cell system with n nodes per region (n >= 3): the column
// of every unknown and the row of every equation. The system has order
// N = 12 n + 2.
//
// Columns: twelve blocks of n node values, then the two output unknowns.
// Column b*n + k is node k of block b. Even blocks hold real parts, odd blocks
// imaginary parts, except block5, which holds minus the imaginary part of
// solid_potential.
//
//   block0 / block1    electrolyte_conc       electrode_region   re / im
//   block2 / block3    electrolyte_potential  electrode_region   re / im
//   block4 / block5    solid_potential        electrode_region   re / -im
//   block6 / block7    electrolyte_conc       separator_region   re / im
//   block8 / block9    electrolyte_potential  separator_region   re / im
//   block10 / block11  particle_amplitude     electrode_region   re / im
//   x_out_re (N-2), x_out_im (N-1)            at the collector_end
//
// In electrode_region node 0 is the separator_interface and node n-1 the
// collector_end; in separator_region node 0 is the counter_end and node n-1 the
// separator_interface.
//
// Rows: 12 rows for every interior node j = 1 .. n-2 (row 12(j-1) + t, t the
// family offset of InteriorRow), then the 26 closing rows 12(n-2) + i (i the
// offset of ClosingRow).

namespace eis {

// The unknowns of one node (blocks) and the two output unknowns.
enum Unknown : int {
  block0 = 0,
  block1,
  block2,
  block3,
  block4,
  block5,
  block6,
  block7,
  block8,
  block9,
  block10,
  block11,
  x_out_re,
  x_out_im,
};

inline constexpr int kBlocks = 12;

constexpr int system_order(int n) { return kBlocks * n + 2; }

// Column of node k of a block.
constexpr int column(int n, Unknown block, int k) { return static_cast<int>(block) * n + k; }

constexpr int x_out_re_column(int n) { return system_order(n) - 2; }
constexpr int x_out_im_column(int n) { return system_order(n) - 1; }

// The block of the imaginary part for the block of a real part, and back;
// likewise x_out_re and x_out_im.
constexpr Unknown partner(Unknown u) { return static_cast<Unknown>(static_cast<int>(u) ^ 1); }

// The twelve rows of an interior node j, in their fixed order. The imaginary
// row of solid_potential_eq holds minus the imaginary part of its equation.
enum InteriorRow : int {
  electrode_conc_eq_re = 0,
  electrode_conc_eq_im,
  solid_potential_eq_re,
  solid_potential_eq_im,
  electrode_potential_eq_re,
  electrode_potential_eq_im,
  separator_conc_eq_re,
  separator_conc_eq_im,
  separator_potential_eq_re,
  separator_potential_eq_im,
  particle_eq_re,
  particle_eq_im,
};

inline constexpr int kRowsPerInteriorNode = 12;

// The boundary, interface, end-node particle and output rows, in their order.
// The four particle_eq rows run real at node 0, real at node n-1, imaginary at
// node 0, imaginary at node n-1.
enum ClosingRow : int {
  counter_flux_bc_re = 0,
  counter_flux_bc_im,
  counter_potential_bc_re,
  counter_potential_bc_im,
  interface_conc_flux_re,
  interface_conc_flux_im,
  interface_potential_flux_re,
  interface_potential_flux_im,
  solid_interface_bc_re,
  solid_interface_bc_im,
  interface_conc_value_re,
  interface_conc_value_im,
  interface_potential_value_re,
  interface_potential_value_im,
  collector_conc_bc_re,
  collector_conc_bc_im,
  collector_potential_bc_re,
  collector_potential_bc_im,
  collector_current_bc_re,
  collector_current_bc_im,
  particle_eq_re_first_node,
  particle_eq_re_last_node,
  particle_eq_im_first_node,
  particle_eq_im_last_node,
  output_rows_re,
  output_rows_im,
};

inline constexpr int kClosingRows = 26;

// Row of an interior equation at node j (1 .. n-2).
constexpr int interior_row(int j, InteriorRow t) {
  return kRowsPerInteriorNode * (j - 1) + static_cast<int>(t);
}

// Row of a closing equation.
constexpr int closing_row(int n, ClosingRow i) {
  return kRowsPerInteriorNode * (n - 2) + static_cast<int>(i);
}

// The two rows with a source: the real rows of counter_flux_bc and of
// collector_current_bc.
constexpr int counter_flux_source_row(int n) { return closing_row(n, counter_flux_bc_re); }
constexpr int collector_current_source_row(int n) { return closing_row(n, collector_current_bc_re); }

}  // namespace eis
