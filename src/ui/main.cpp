// The desktop program. For now a small window that shows a pattern's picture and figures.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("Purlgate");
  label.show();
  return app.exec();
}
