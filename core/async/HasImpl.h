#pragma once

#include <QtCore/QObject>

class ImplPrivate;

// The QObject base of classes whose private part is itself a QObject (it carries their slots). The
// derived class owns the private part; this base only keeps the pointer.
class HasImpl : public QObject
{
    Q_OBJECT

public:
    HasImpl(ImplPrivate* impl, QObject* parent = nullptr)
        : QObject(parent)
        , m_impl(impl)
    {}

protected:
    ImplPrivate* implPtr() const { return m_impl; }
    template <typename T> T* impl() const { return static_cast<T*>(m_impl); }

private:
    ImplPrivate* m_impl;
};

// The QObject base of private parts: no parent, and a pointer back to the public object.
class ImplPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ImplPrivate(QObject* owner)
        : m_owner(owner)
    {}

protected:
    QObject* ownerPtr() const { return m_owner; }
    template <typename T> T* owner() const { return static_cast<T*>(m_owner); }

private:
    QObject* m_owner;
};
