#pragma once
// One resolution of the half-cell model: its node set, its differentiation
// matrices, its column scale and the coefficient constants formed from them.
#include <array>
#include <vector>

#include "model/coefficient_templates.hpp"
#include "model/node_set.hpp"

namespace eis {

// The tables that depend on the node count alone.
struct ModelTables {
  int n = 0;                  // nodes per region, n >= 3
  std::vector<double> nodes;  // the NodeSet
  DiffMatrices diff;          // D1 and D2 on the nodes
};

ModelTables make_model_tables(int n);

// One nonzero position of the system with the constants of its template.
struct Entry {
  int row = 0;
  int column = 0;
  Template tmpl = Template::T25;
  std::array<double, 4> c{};  // c[i] = ColumnScale[column] x rule constant i
};

struct Model {
  ModelTables tables;
  std::vector<double> column_scale;  // one factor per unknown, N in all
  std::vector<Entry> entries;        // the nonzero pattern in the order of writing

  int n() const { return tables.n; }
  int order() const { return static_cast<int>(column_scale.size()); }
};

// The model with the given column factors (N = 12 n + 2 of them, all nonzero).
// Forms every constant as ColumnScale[column] x rule constant and lists the
// positions row by row in increasing row order, each row in increasing column
// order. Throws std::invalid_argument for n < 3 or another count of factors,
// std::logic_error for a row rule that uses an own node its row lacks.
Model make_model(ModelTables tables, std::vector<double> column_scale);

struct RowRule;

// Appends the positions of one row to `out`, in increasing column order: the
// terms of `rule` expanded over the nodes, `own` the row's own node (the
// interior node j, the end node of an end-node particle_eq row, kNoOwnNode for
// the other closing rows). Throws std::logic_error if a term uses the own node
// (Nodes::own, Nodes::all_but_own, Weight::d2_own_row) and `own` is not a node.
void expand_row(const ModelTables& tables, const std::vector<double>& column_scale, int row, int own,
                const RowRule& rule, std::vector<Entry>& out);

// N factors of 1: the unscaled system.
std::vector<double> unit_column_scale(int n);

}  // namespace eis
