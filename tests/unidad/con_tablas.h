// Fixture for tests of the stages: zeroed tables, a mesh file of the test's own, and the
// console captured so that its exact bytes can be compared.
#pragma once

#include <gtest/gtest.h>

#include <string>

class ConTablas : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the text to a temporary file and opens it as pEntrada.
    void AbrirMalla(const std::string& texto);
    // Everything the stages printed since the start of the test (or the last call).
    std::string Consola();

  private:
    std::string malla_, consola_;
    int descriptorConsola_ = -1;
};
