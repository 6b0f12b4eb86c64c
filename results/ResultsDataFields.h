#pragma once
// Every member of ResultsData, listed once. The child reader's wire form
// (results/ReadInChild.cpp) is made from this list, both ways, and the tests
// fill, send and compare a whole ResultsData through it: a member added to
// ResultsData and listed here is carried and checked with nothing else to
// change. (A further dataset of a run needs not even that: it is one
// ResultsDataset, which the writers, the reader and this list all take.)
//
// A visitor has:
//   Value(T&)            a trivially copyable scalar
//   Choice(E&, E last)   an enumeration whose values run from 0 to last
//   Array(std::vector<T>&) of trivially copyable elements
//   Text(std::string&)
//   List(std::vector<T>&, each)   each(T&) visits one element's members
//   Optional(std::optional<T>&, each)
#include <utility>

#include "results/ResultsFile.h"

template <class Visitor>
void VisitResultsParameter(ResultsParameter& p, Visitor& v) {
  v.Text(p.name);
  v.Text(p.unit);
  v.Choice(p.kind, ResultsParameter::Kind::text);
  v.Value(p.integer);
  v.Value(p.real);
  v.Text(p.text);
}

// The traces as held (their blocks; the rows are pointed at them after a
// visit that fills them: RunTraces::RowsFromBlocks).
template <class Visitor>
void VisitRunTraces(RunTraces& t, Visitor& v) {
  v.Value(t.samples);
  v.Value(t.dT);
  v.Value(t.carrier);
  v.Array(t.time);
  v.Array(t.omega);
  v.Text(t.units.time);
  v.Text(t.units.frequency);
  v.Array(t.distances);
  v.Choice(t.intensityForm, IntensityForm::squaredMagnitude);
  v.Array(t.fieldBlock);
  v.Array(t.spectrumBlock);
  v.Array(t.timeIntensityBlock);
  v.Array(t.spectrumIntensityBlock);
  v.Value(t.steps);
  v.Value(t.rejected);
}

template <class Visitor>
void VisitResultsData(ResultsData& d, Visitor& v) {
  v.Choice(d.layout, ResultsLayout::runFile);
  VisitRunTraces(d.traces, v);
  v.Text(d.content);
  v.List(d.parameters, [&](ResultsParameter& p) { VisitResultsParameter(p, v); });
  v.Text(d.method);
  v.Value(d.steps);
  v.Text(d.version);
  v.Text(d.parameterFileText);
  v.Array(d.energy);
  v.Optional(d.errorEstimate, [&](ResultsErrorEstimate& e) {
    v.Value(e.time);
    v.Value(e.frequency);
    v.Value(e.order);
  });
  v.Array(d.wavelength);
  v.Value(d.carrierWavelength);
  v.Value(d.engineT0);
  v.List(d.diagnosticSeries, [&](ResultsSeries& s) {
    v.Text(s.name);
    v.Text(s.unit);
    v.Array(s.values);
  });
  v.List(d.diagnosticValues, [&](ResultsParameter& p) { VisitResultsParameter(p, v); });
  v.List(d.inputs, [&](ResultsInputText& input) {
    v.Text(input.name);
    v.Text(input.path);
    v.Text(input.text);
  });
  v.List(d.datasets, [&](ResultsDataset& set) {
    v.Text(set.group);
    v.Text(set.name);
    v.Value(set.rows);
    v.Value(set.columns);
    v.Array(set.values);
    v.List(set.texts, [&](std::pair<std::string, std::string>& text) {
      v.Text(text.first);
      v.Text(text.second);
    });
    v.List(set.reals, [&](std::pair<std::string, double>& real) {
      v.Text(real.first);
      v.Value(real.second);
    });
  });
}
