// The floor for a start: a Qt program that only makes its QCoreApplication and prints a line.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::puts("qt_floor 1");
  return 0;
}
