#pragma once
// Exports of zek::qmfx::Case. new_Case takes one reference for the caller and returns
// the case even when its own checks failed (they are logged); a case registers itself
// with its file: keep it until the file is closed. Id, Name, Description, Snapshot and
// ImageCount are properties.
//
// Images: Case_Snapshot_set hands the image to the case, which takes its own reference
// (null removes the snapshot); Case_addImage writes the image at once and keeps nothing.
// Case_Snapshot_get and Case_image read the image from the file at each call and hand it
// over with the count 0: the receiver takes its reference at once (csQmfx.h). Null when
// no image was read. The property-set collection is shared the same way: the case takes
// its own reference in Case_setProperties, and Case_properties gives the case's own
// collection (borrowed).

#include "csQmfx.h"

#include "zekqmfxCase.h"

CS_EXPORT zek::qmfx::Case* CS_QMFX(new_Case)(zek::qmfx::File* file, const zek::Str* name, int caseId, int databaseId);
CS_EXPORT void CS_QMFX(delete_Case)(zek::qmfx::Case* self);
CS_EXPORT int CS_QMFX(Case_Id_get)(const zek::qmfx::Case* self);
CS_EXPORT int CS_QMFX(Case_databaseId)(const zek::qmfx::Case* self);
CS_EXPORT zek::Str* CS_QMFX(Case_Name_get)(const zek::qmfx::Case* self);
CS_EXPORT void CS_QMFX(Case_Name_set)(zek::qmfx::Case* self, const zek::Str* name);
CS_EXPORT zek::Str* CS_QMFX(Case_Description_get)(const zek::qmfx::Case* self);
CS_EXPORT void CS_QMFX(Case_Description_set)(zek::qmfx::Case* self, const zek::Str* descriptionHtml);
CS_EXPORT zek::Image* CS_QMFX(Case_Snapshot_get)(const zek::qmfx::Case* self);
CS_EXPORT void CS_QMFX(Case_Snapshot_set)(zek::qmfx::Case* self, zek::Image* image);
CS_EXPORT unsigned int CS_QMFX(Case_ImageCount_get)(const zek::qmfx::Case* self);
CS_EXPORT zek::Str* CS_QMFX(Case_imageName)(const zek::qmfx::Case* self, unsigned int imageIndex);
CS_EXPORT zek::Image* CS_QMFX(Case_image)(const zek::qmfx::Case* self, unsigned int imageIndex);
// A null image reaches the operation, which refuses it.
CS_EXPORT unsigned int CS_QMFX(Case_addImage)(zek::qmfx::Case* self, const zek::Str* imageName, zek::Image* image);
CS_EXPORT zek::PropertySetCollection* CS_QMFX(Case_properties)(const zek::qmfx::Case* self);
// A null collection reaches the operation.
CS_EXPORT unsigned int CS_QMFX(Case_setProperties)(zek::qmfx::Case* self,
                                                   zek::PropertySetCollection* propertySetCollection);
CS_EXPORT unsigned int CS_QMFX(Case_derivedResultsDisabled)(const zek::qmfx::Case* self);
CS_EXPORT void CS_QMFX(Case_setDerivedResultsDisabled)(zek::qmfx::Case* self, unsigned int disable);
