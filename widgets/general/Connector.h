#pragma once

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

// A narrow bracket between two columns of widgets: a dashed line from its left edge to its middle at the
// height of each left widget, one from its middle to its right edge for each right widget, and a
// vertical line in the middle joining them. It never owns the widgets; deleted ones are skipped.
class Connector : public QWidget
{
    Q_OBJECT

public:
    explicit Connector(QWidget* parent = nullptr);
    ~Connector() override;

    void setPen(const QPen& pen);
    QPen pen() const;

    // The lines the next paint draws, in drawing order: left, right, then the vertical one.
    QList<QLineF> lines() const;

public slots:
    void setLeftWidgets(const QList<QWidget*>& widgets);
    void setRightWidgets(const QList<QWidget*>& widgets);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class ConnectorPrivate;
    ConnectorPrivate* d; // a QObject child
};
