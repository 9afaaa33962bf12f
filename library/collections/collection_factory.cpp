/*
 * Creates the shared factory on the first call, so load-time registrations find it constructed.
 */
#include "library/collections/collection_factory.h"

CollectionFactory& LibraryCollectionFactory()
{
    static CollectionFactory factory;
    return factory;
}
