// Names of the source's document properties.
#pragma once
#include <cstdint>

class EDocumentPropertyName;

// The name of a source property id (1 to 61); null for any other id.
const EDocumentPropertyName *TranslateSODocProperty(int32_t id);
