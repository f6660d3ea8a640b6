// The floor: a bare Qt Widgets window of the forecast window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(390, 844);
    window.show();
    return app.exec();
}
