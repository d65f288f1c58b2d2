// The faces of a cloud, each a list of corner indices, kept in one array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// Every face's corners one after another, and where each face starts: a terrain of millions of
// faces is two allocations, not one per face, and it crosses the child's pipe in two copies.
class Caras {
  public:
    Caras() = default;
    Caras(std::initializer_list<std::initializer_list<uint32_t>> caras) {
        for (const auto& cara : caras) push_back(cara);
    }

    std::size_t size() const { return inicio_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::span<const uint32_t> operator[](std::size_t c) const {
        return {esquinas_.data() + inicio_[c], inicio_[c + 1] - inicio_[c]};
    }

    void push_back(std::span<const uint32_t> cara) {
        esquinas_.insert(esquinas_.end(), cara.begin(), cara.end());
        inicio_.push_back(esquinas_.size());
    }
    void push_back(std::initializer_list<uint32_t> cara) {
        push_back(std::span<const uint32_t>(cara.begin(), cara.size()));
    }
    void reserve(std::size_t caras, std::size_t esquinas) {
        inicio_.reserve(caras + 1);
        esquinas_.reserve(esquinas);
    }

    // All corners in order, and each face's start in them (one more than the faces: the end).
    std::vector<uint32_t>& Esquinas() { return esquinas_; }
    const std::vector<uint32_t>& Esquinas() const { return esquinas_; }
    std::vector<std::size_t>& Inicios() { return inicio_; }
    const std::vector<std::size_t>& Inicios() const { return inicio_; }

    class const_iterator {
      public:
        const_iterator(const Caras* caras, std::size_t c) : caras_(caras), c_(c) {}
        std::span<const uint32_t> operator*() const { return (*caras_)[c_]; }
        const_iterator& operator++() { return ++c_, *this; }
        bool operator!=(const const_iterator& otro) const { return c_ != otro.c_; }

      private:
        const Caras* caras_;
        std::size_t c_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    bool operator==(const Caras& otras) const = default;

  private:
    std::vector<uint32_t> esquinas_;
    std::vector<std::size_t> inicio_{0};
};
