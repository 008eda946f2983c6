#pragma once
// QMScalarMapper: what an application implements to colour the drawables of
// a feature extraction result. The undefined value (the largest double) is
// handed in where a value is missing; the mapper decides what it shows.

#include "qdlColor3.h"
#include "qdlVector2.h"

class QMScalarMapper {
public:
    virtual ~QMScalarMapper() {}
    virtual qdl::Vector2<float> GetTextureCoordinate(double dValue) const = 0;
    virtual qdl::Color3ub GetColor(double dValue) const = 0;
};
