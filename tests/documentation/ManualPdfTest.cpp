// The PDF twin of the manual, made by the build from the HTML source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/documentation/ManualText.h"

TEST(ManualPdf, IsAFreshMultiPagePdfBesideTheHtml) {
  namespace fs = std::filesystem;
  const fs::path pdf = ManualPath("information.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_GE(fs::last_write_time(pdf), fs::last_write_time(ManualPath("information.html")))
      << "the PDF is older than its source";

  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << "truncated";

  // One page object per page; the manual runs to well over ten A4 pages.
  const std::regex page("/Type\\s*/Page[^s]");
  const auto pages = std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator());
  EXPECT_GE(pages, 10);
}
